#pragma once
// Per-band delay lines of a multiband plug-in: for each band one line per
// processed channel of every input bus (line k = bus x channels + channel).
// The plug-in keeps two sets: the alignment of each band to the slowest band
// and the delay of each band's dry signal by the band's own latency.
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/KDelayLine.h"

class KBandDelaySet {
public:
    // bands entries of lines lines each; new lines are empty, surplus ones freed.
    void Resize(int32_t bands, int32_t lines);
    void Clear() { bands_.clear(); }
    bool Empty() const { return bands_.empty(); }
    int32_t BandCount() const { return static_cast<int32_t>(bands_.size()); }
    int32_t LineCount(int32_t band) const {
        return static_cast<int32_t>(bands_[static_cast<std::size_t>(band)].size());
    }
    KDelayLine& Line(int32_t band, int32_t line) {
        return *bands_[static_cast<std::size_t>(band)][static_cast<std::size_t>(line)];
    }
    // Zeroes the samples every line holds.
    void Silence();

private:
    std::vector<std::vector<std::unique_ptr<KDelayLine>>> bands_;
};

#pragma once
// KSpectrumBinMapper: maps an FFT magnitude spectrum onto log-spaced display
// points. Points closer together than one bin are interpolated on the log
// spectrum (a cubic slope only next to a local peak, so monotonic stretches
// never overshoot); wider points take the maximum or the mean of their bins.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/spectral/KLogFrequencyMap.h"

class KSpectrumBinMapper {
public:
    // count points spaced logarithmically from fmin to fmax for an FFT of
    // fftSize points at rate (the grid and bin positions of KLogFrequencyMap).
    // Nothing changes when all of it is as before.
    void Setup(int32_t fftSize, int32_t count, double rate, double fmin, double fmax);
    // The same with the point frequencies given (count of them).
    void SetupFrequencies(int32_t fftSize, const double* frequencies, int32_t count, double rate);

    // input holds at least BinCount() magnitudes (natural logarithms when
    // logarithmic is set); output receives PointCount() values. work is the
    // caller's scratch of at least BinCount() floats, so that one mapper
    // can serve several threads at once; it may be input itself only when
    // logarithmic is set (the wide points read the linear input). Points
    // from the first one whose bin range is empty on are 0. Allocates nothing.
    void Map(const float* input, float* output, bool maximum, bool logarithmic, float* work) const;

    int32_t PointCount() const { return static_cast<int32_t>(positions_.size()); }
    int32_t InterpolatedCount() const { return interpolated_; }
    int32_t BinCount() const { return bins_; }
    const std::vector<double>& Frequencies() const { return frequencies_; }
    // Fractional bin of point i.
    float Position(int32_t i) const { return positions_[static_cast<size_t>(i)]; }
    const KLogFrequencyMap& Map() const { return map_; }

private:
    // Bin count and interpolated points from the positions.
    void Derive(int32_t even);

    KLogFrequencyMap map_;
    std::vector<double> frequencies_;
    std::vector<float> positions_;
    int32_t interpolated_ = 0;
    int32_t bins_ = 0;
};

#pragma once
// Per-bin onset measure of the spectral splitter's transient mode: a moving
// average of the bin's level over the averaging time, the relative rise of
// that average from one frame to the next scaled by a sensitivity and capped
// at a ceiling, held by a release envelope. The measure is 0 for steady
// levels and approaches 1 for sharp onsets.
#include "core/containers/KSmallArray.h"

#include <cstdint>
#include <memory>
#include <vector>

class KTransientDetector {
public:
    KTransientDetector() = default;
    KTransientDetector(const KTransientDetector&) = delete;
    KTransientDetector& operator=(const KTransientDetector&) = delete;

    // Set-up for frames arriving at frameRate per second: sensitivity
    // frameRate / 44100, a moving average of max(1, trunc(averaging time *
    // frameRate)) frames (cleared only when that length changes), the
    // ceiling of the rise for the averaging time and the release decay.
    void Configure(double averagingTime, double releaseTime, double frameRate);
    // Average and envelope cleared.
    void Reset();
    // Enters one frame's level; returns the transient measure in 0 ... 1.
    float Process(float level);

    double GetAveragingTime() const { return averagingTime_; }
    double GetFrameRate() const { return frameRate_; }
    double GetSensitivity() const { return sensitivity_; }
    double GetCeiling() const { return ceiling_; }
    double GetDecay() const { return decay_; }
    double GetEnvelope() const { return envelope_; }
    int32_t GetLength() const { return length_; }

    // The ceiling of the rise for an averaging time in seconds.
    static double CeilingFor(double averagingTime);

private:
    double averagingTime_ = 0.01;
    double frameRate_ = 0.0;
    double sensitivity_ = 0.0;
    double ceiling_ = 0.0;
    int32_t position_ = 0;
    double runningSum_ = 0.0;
    double inverseLength_ = 0.0;
    KSmallArray<float, 8> ring_;
    int32_t length_ = 0;
    double releaseTime_ = 0.0;
    double decay_ = 0.0;
    double envelope_ = 0.0;
};

// One channel's detectors, one per bin.
class KTransientDetectorList {
public:
    // Grows to n detectors (new ones with the initial values); shrinks,
    // deleting the extra detectors, only when shrink is set.
    void SetCount(int32_t n, bool shrink);
    int32_t Count() const { return static_cast<int32_t>(detectors_.size()); }
    KTransientDetector& operator[](int32_t index) { return *detectors_[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::unique_ptr<KTransientDetector>> detectors_;
};

// The detector lists of every channel.
class KTransientDetectorLists {
public:
    // n lists; removed lists delete their detectors.
    void SetCount(int32_t n);
    int32_t Count() const { return static_cast<int32_t>(lists_.size()); }
    KTransientDetectorList& operator[](int32_t index) { return *lists_[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::unique_ptr<KTransientDetectorList>> lists_;
};

#pragma once
// KSpectrumKindAnalyzer: accumulates the magnitude spectra of successive
// frames into one curve kind: a running average, a long-term average, a
// falling peak or a maximum hold. With log averaging the accumulation works
// on natural logarithms of the magnitudes (and hands them out as such).
// AddFrame and CopySpectrum allocate nothing.
#include <cstdint>
#include <vector>

enum class KSpectrumKind : int32_t { RunningAverage = 0, LongTermAverage = 1, FallingPeak = 2, MaximumHold = 3 };

class KSpectrumKindAnalyzer {
public:
    // bins magnitudes per frame. averageFrames: the running average's length
    // in frames (at least 1); fallPerFrame: how far the falling peak drops per
    // frame, as a natural-log step (log averaging) or a factor (linear).
    KSpectrumKindAnalyzer(KSpectrumKind kind, int32_t bins, double averageFrames, bool logAveraging,
                          double fallPerFrame);

    // One frame of linear magnitudes, bins of them.
    void AddFrame(const float* magnitudes);
    // The accumulated spectrum, bins values, into target.
    void CopySpectrum(float* target) const;
    void Reset();

    KSpectrumKind Kind() const { return kind_; }
    int32_t Bins() const { return static_cast<int32_t>(values_.size()); }
    int64_t Frames() const { return frames_; }

private:
    KSpectrumKind kind_;
    std::vector<float> values_;
    double averageFrames_;
    double fall_;
    bool logAveraging_;
    int64_t frames_ = 0;
};

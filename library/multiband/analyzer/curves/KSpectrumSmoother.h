#pragma once
// KSpectrumSmoother: the bank of smoothing kernels the analyzer's curves are
// smoothed with, from the narrowest to the widest, one per octave of width
// (spaced quadratically) between the minimum and the maximum width in
// display points.
#include <memory>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "multiband/analyzer/curves/KSmoothingKernel.h"

class KEnvelope;

class KSpectrumSmoother {
public:
    // Widths below 1 count as 1 and the maximum is at least the minimum;
    // nothing changes when both are as before (within 1e-10).
    void SetRange(double minimum, double maximum);
    // The range from the analyzer's settings: the widest kernel spans
    // "Smoothness" of the 1024 display points, the narrowest "MinSmoothness"
    // of that.
    void SetRangeFromSettings(double smoothness, double minSmoothness) {
        const double widest = smoothness * kDisplayPoints;
        SetRange(widest * minSmoothness, widest);
    }

    static constexpr double kDisplayPoints = 1024.0;

    // The "SmoothnessEnv" curve (x 0..1, values 0..1) that picks, point by
    // point, how far up the bank the smoothing reaches: value v takes the
    // kernel at position v^2 x (count - 1). Unset reads as 0: the narrowest.
    void SetEnvelope(const KEnvelope* envelope) { envelope_ = envelope; }
    // count points of source smoothed into target (target may be source):
    // each kernel averages (Apply) or sums with its un-normalised taps
    // (ApplyMaximized), and every point takes the blend of the two kernels
    // its position lies between. Holds the smoother's lock.
    void Apply(const float* source, float* target, int32_t count);
    void ApplyMaximized(const float* source, float* target, int32_t count);
    // The kernel position of each point as last computed.
    const std::vector<float>& Positions() const { return positions_; }

    int32_t KernelCount() const { return static_cast<int32_t>(kernels_.size()); }
    const KSmoothingKernel& Kernel(int32_t i) const { return *kernels_[static_cast<size_t>(i)]; }
    double MinimumWidth() const { return minimum_; }
    double MaximumWidth() const { return maximum_; }
    // Counts the range changes that rebuilt something (the position cache of
    // the application follows it).
    int32_t RangeChanges() const { return rangeChanges_; }

private:
    void SetKernelCount(int32_t count);
    void Smooth(const float* source, float* target, int32_t count, bool maximized);

    std::vector<std::unique_ptr<KSmoothingKernel>> kernels_;
    double maximum_ = 0.0;
    double minimum_ = 0.0;
    int32_t rangeChanges_ = 0;
    const KEnvelope* envelope_ = nullptr;
    KEnvelopeEvaluator evaluator_;
    std::vector<float> positions_;
    int32_t cachedRange_ = -1;
    std::vector<std::vector<float>> scratch_;
    KCriticalSectionLock lock_;
};

#pragma once
// KSpectrumSmoother: the bank of smoothing kernels the analyzer's curves are
// smoothed with, from the narrowest to the widest, one per octave of width
// (spaced quadratically) between the minimum and the maximum width in
// display points.
#include <memory>
#include <vector>

#include "modules/analyzer/KSmoothingKernel.h"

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

    int32_t KernelCount() const { return static_cast<int32_t>(kernels_.size()); }
    const KSmoothingKernel& Kernel(int32_t i) const { return *kernels_[static_cast<size_t>(i)]; }
    double MinimumWidth() const { return minimum_; }
    double MaximumWidth() const { return maximum_; }
    // Counts the range changes that rebuilt something (the position cache of
    // the application follows it).
    int32_t RangeChanges() const { return rangeChanges_; }

private:
    void SetKernelCount(int32_t count);

    std::vector<std::unique_ptr<KSmoothingKernel>> kernels_;
    double maximum_ = 0.0;
    double minimum_ = 0.0;
    int32_t rangeChanges_ = 0;
};

#pragma once
// KSmoothingKernel: one normalised Gaussian smoothing kernel of 2n + 1 taps
// (n the width rounded up), taps[n - k] = e^-(2k / w)^2 so the value at the
// distance w / 2 is 1/e, optionally blended toward a flat kernel by the
// shape. The taps sum to 1; the sum before normalising is kept.
#include <cstdint>
#include <vector>

class KSmoothingKernel {
public:
    KSmoothingKernel() { SetWidth(1.0, 0.0); }

    // Nothing when width and shape are unchanged (within 1e-10); a width
    // that rounds up to 0 or less keeps the taps as they were.
    void SetWidth(double width, double shape);

    int32_t HalfWidth() const { return halfWidth_; }
    double Width() const { return width_; }
    double Shape() const { return shape_; }
    const std::vector<float>& Taps() const { return taps_; }
    double NormalisationSum() const { return sum_; }

private:
    int32_t halfWidth_ = 0;
    double width_ = 0.0;
    double shape_ = 0.0;
    std::vector<float> taps_;
    double sum_ = 1.0;
};

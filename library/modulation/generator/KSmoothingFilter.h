#pragma once
// KSmoothingFilter: a Gaussian smoothing of one signal period, applied
// circularly. For width a (1..256) the reach is K = ceil(a) and the kernel
// w_j = exp(-(2j/a)^2), j = -K..K, divided by its sum, so a constant signal
// stays constant. K < 2 leaves the signal unchanged. Below K = 31 the filter
// convolves directly; from 31 on, for a period of the generators' FFT size,
// it multiplies spectra. Setup and Apply hold the filter's own lock, so
// renders on several threads may share one filter. No heap call after the
// first use: scratch comes from the pooled buffers.
#include <cstdint>
#include <mutex>

class KSmoothingFilter {
public:
    static constexpr int32_t kMaxReach = 256;

    // Width a, limited to 1..256 (the box mix is not used by the generators).
    void Setup(double width);
    // data[n] = sum_j w_j data[(n + j) mod count], in place.
    void ApplyCircular(float* data, int32_t count);
    // Setup and ApplyCircular under one hold of the lock.
    void SmoothCircular(double width, float* data, int32_t count);

    int32_t GetReach() const { return reach_; }

private:
    void ApplyLocked(float* data, int32_t count);

    std::mutex mutex_;
    double width_ = 1.0;
    int32_t reach_ = 1;
    float weights_[kMaxReach + 1] = {1.0f};
};

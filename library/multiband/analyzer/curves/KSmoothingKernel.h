#pragma once
// KSmoothingKernel: one normalised Gaussian smoothing kernel of 2n + 1 taps
// (n the width rounded up), taps[n - k] = e^-(2k / w)^2 so the value at the
// distance w / 2 is 1/e, optionally blended toward a flat kernel by the
// shape. The taps sum to 1; the sum before normalising is kept.
//
// Apply averages a curve with it (wide kernels by FFT convolution); ApplySum
// uses the taps as they were before normalising, so an isolated peak keeps
// its height while the points around it rise. Both pad the curve at its ends
// with copies of its first and last value. The buffers only grow; one
// kernel serves one thread at a time.
#include <cstdint>
#include <vector>

#include "platform/fft/KFFT.h"

class KSmoothingKernel {
public:
    // Half-widths from this one on are applied by FFT convolution (when allowed).
    static constexpr int32_t kFftHalfWidth = 31;

    KSmoothingKernel() { SetWidth(1.0, 0.0); }

    // Nothing when width and shape are unchanged (within 1e-10); a width
    // that rounds up to 0 or less keeps the taps as they were.
    void SetWidth(double width, double shape);

    // count points of source into target (target may be source).
    void Apply(const float* source, float* target, int32_t count, bool allowFFT);
    void ApplySum(const float* source, float* target, int32_t count);
    // Sizes the buffers for count points; returns the working length
    // (count + 2n direct, the power of two at or above it for FFT use).
    int32_t Prepare(int32_t count, bool useFFT);

    int32_t HalfWidth() const { return halfWidth_; }
    double Width() const { return width_; }
    double Shape() const { return shape_; }
    const std::vector<float>& Taps() const { return taps_; }
    double NormalisationSum() const { return sum_; }
    // The FFT length the kernel's transform was made for (0: none yet).
    int32_t FftLength() const { return fftLength_; }

private:
    // The padded input of length in pad_ (after offset floats of scratch).
    void Pad(const float* source, int32_t count, int32_t length, int32_t offset);
    void Direct(float* target, int32_t count, const float* pad, const float* taps);

    int32_t halfWidth_ = 0;
    double width_ = 0.0;
    double shape_ = 0.0;
    std::vector<float> taps_;
    std::vector<float> unnormalised_;
    std::vector<float> pad_;
    int32_t fftLength_ = 0;
    KFFT fft_;
    std::vector<float> transform_;
    double sum_ = 1.0;
};

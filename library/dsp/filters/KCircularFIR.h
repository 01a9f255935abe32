#pragma once
// KCircularFIR: a linear-phase FIR filter of 2n + 1 coefficients applied to
// one period of a periodic signal (a waveform table): the block is treated
// as repeating, so its first outputs see the end of the block before them
// and its last outputs see its beginning after them. The output has the
// length of the input and no delay:
//   y[k] = sum over j of h[j] x x[(k + j - n) mod L].
//
// Two ways compute it: direct summation, one multiply-add pass per
// coefficient, and FFT convolution of the periodic extension with the
// stored spectrum of the coefficients. Process takes the direct way for n
// below 31 or when not asked for the FFT, the FFT otherwise; for symmetric
// coefficients both agree. The output may be the input array: the block is
// copied into the work buffer first.
//
// The work buffer, the transform and the kernel spectrum are kept between
// calls and made anew only when the block length or the coefficients change.
#include "dsp/support/KFloatArray.h"
#include "platform/fft/KFFT.h"

#include <cstdint>

class KCircularFIR {
public:
    static constexpr int32_t kFFTHalfLength = 31;

    KCircularFIR() = default;
    KCircularFIR(const KCircularFIR&) = delete;
    KCircularFIR& operator=(const KCircularFIR&) = delete;

    // The 2n + 1 coefficients h[0] ... h[2n] (n >= 0).
    void SetCoefficients(const float* h, int32_t n);
    int32_t GetHalfLength() const { return n_; }
    const KFloatArray& Coefficients() const { return h_; }
    // The factor applied after the inverse transform (unless 1 within 1e-10).
    float GetOutputGain() const { return gain_; }
    void SetOutputGain(float gain) { gain_ = gain; }

    // Filters L samples of x into y (which may be x).
    void Process(const float* x, float* y, int32_t L, bool useFFT);

    // The steps. FillWorkBuffer writes w[i] = x[(i - n) mod L] for i < M,
    // however many periods that takes. ProcessDirect needs M >= L + 2n;
    // ProcessFFT needs an FFT size N (a power of two) of at least L + 2n,
    // w holding N floats, with its kernel spectrum prepared (PrepareFFT).
    void FillWorkBuffer(const float* x, float* w, int32_t L, int32_t M) const;
    void ProcessDirect(float* y, float* w, int32_t L) const;
    void ProcessFFT(float* y, float* w, int32_t L, int32_t N);
    // The transform and the kernel spectrum of size N; false when N is not a
    // power of two or is smaller than 2n + 1.
    bool PrepareFFT(int32_t N);
    // The FFT size of the FFT path for blocks of L samples.
    int32_t FFTSizeFor(int32_t L) const;

private:
    int32_t n_ = 0;
    KFloatArray h_;
    KFloatArray work_;
    int32_t scaledLength_ = 0;
    float gain_ = 1.0f;
    KFFT fft_;
    KFloatArray spectrum_;
    int32_t spectrumSize_ = 0;
};

#pragma once
// The real transform engine behind KFFT: a power-of-two real FFT, radix-4 /
// radix-2 decimation in time over N/2 complex points, then the split of the
// two real halves, laid out as the maintained FFT library KFFT wrapped before
// lays it out. The butterflies of a stage run four (or more) at a time and
// the data moves through two split (real / imaginary) buffers instead of the
// library's recursion and reordering. Each twiddle product is formed once and
// the butterflies of twiddle 1 skip theirs; a test holds the results to be as
// accurate as the library's against a double-precision transform. No
// multiply-add is fused, so that every build gives the same bits.
//
// Set-up (Setup) allocates the twiddle tables; the transforms allocate
// nothing and take the caller's work area (WorkFloats() floats, 16-byte
// aligned).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fft/KRealFFTBuild.h"

class KRealFFTEngine {
public:
    KRealFFTEngine() = default;
    ~KRealFFTEngine() = default;
    KRealFFTEngine(const KRealFFTEngine&) = delete;
    KRealFFTEngine& operator=(const KRealFFTEngine&) = delete;

    // Prepares N = 2^order real points (order 1 ... 30). Order 0 or less
    // releases the tables.
    void Setup(int order);
    void Release();

    // The build that runs the transforms (the base build unless set);
    // every build gives the same bits. Kept across Setup and Release.
    void SetBuild(const KRealFFTBuild& build) { build_ = &build; }
    const KRealFFTBuild& GetBuild() const { return *build_; }

    // Floats of the tables Setup(order) keeps, both directions.
    static std::size_t TableFloats(int order);

    // Floats of work area one transform needs (0 when not set up).
    std::size_t WorkFloats() const { return size_ < 2 ? 0 : 2 * static_cast<std::size_t>(size_); }

    // x (N floats) to the N/2 + 1 bins in the packed real order
    // [re0, reN/2, re1, im1, ...]. x and packed may be the same buffer.
    void Forward(const float* x, float* packed, float* work) const;
    // The same for x[0 .. count) followed by zeros up to N: x[count ..] is
    // not read (count above N reads N).
    void ForwardPadded(const float* x, std::uint32_t count, float* packed, float* work) const;
    // The packed bins back to N samples, each multiplied by factor (skipped
    // when factor is 1). packed and x may be the same buffer.
    void Inverse(const float* packed, float* x, float factor, float* work) const;

    // One block of an overlap-add convolution (N / 2 samples x, see
    // KRealFFTBuild::convolveBlock) through both directions' tables; the
    // spectrum in the layout below.
    void ConvolveBlock(const float* spectrum, const float* x, float factor, float scale, float* tail, float* out,
                       float* work) const;
    // The multirate blocks of KRealFFTBuild (convolveStuffedBlock and
    // convolveDecimatedBlock) at this engine's size N, with shortEngine of
    // N / step points (step a power of two, both sizes at least 4) for the
    // short transforms; work holds MultirateWorkFloats(N, N / step) floats.
    // The stuffed block's spectrum is the response's bins 0 .. N / 2 (real
    // parts, then imaginary parts); the decimated one's the layout below.
    void ConvolveStuffedBlock(const KRealFFTEngine& shortEngine, const float* spectrum, const float* x, float factor,
                              float scale, float* tail, float* out, float* work) const;
    // ConvolveStuffedBlock with x holding the block's non-zero samples alone
    // (N / (2 step) of them, one after another).
    void ConvolveStuffedSamples(const KRealFFTEngine& shortEngine, const float* spectrum, const float* x, float factor,
                                float scale, float* tail, float* out, float* work) const;
    void ConvolveDecimatedBlock(const KRealFFTEngine& shortEngine, const float* spectrum, const float* x, float factor,
                                float scale, float* tail, float* out, float* work) const;
    static std::size_t MultirateWorkFloats(std::uint32_t size, std::uint32_t shortSize);
    // Floats of a response's spectrum laid out for ConvolveBlock at size N
    // (a power of two, at least 2).
    static std::size_t ConvolutionSpectrumFloats(std::uint32_t size);
    // The packed spectrum (N floats) in ConvolveBlock's layout: four arrays of
    // N / 4 + 1 floats, the real and imaginary parts of bins k and then of
    // bins N / 2 - k for k = 0 .. N / 4, with bins 0 and N / 2 at k = 0. The
    // convolution then reads both bins of a pair in the order it forms them.
    static void LayOutConvolutionSpectrum(const float* packed, std::uint32_t size, float* layout);

private:
    // One pass of the complex transform: `radix` (2 or 4) inputs of `span`
    // points each, `stride` interleaved sub-transforms (see the .cpp).
    struct Stage {
        int radix = 0;
        std::uint32_t span = 0;
        std::uint32_t stride = 0;
        std::size_t twiddleOffset = 0;  // (radix - 1) * 2 arrays of span floats
        std::size_t pairedOffset = 0;   // PairedTwiddleFloats of them, when it has them
    };
    // Floats of a stage's paired twiddles (see KRealFFTStage): 0 unless it
    // is of radix 4, stride 4 and even span.
    static std::size_t PairedTwiddleFloats(int radix, std::uint32_t span, std::uint32_t stride);
    struct Direction {
        std::vector<float> twiddles;
        std::vector<KRealFFTStage> stages;  // pointing into twiddles
        KRealFFTPlan plan{};                // pointing into the above
        std::vector<float> superRe;         // N/4 values
        std::vector<float> superIm;
    };

    std::uint32_t size_ = 0;   // N
    std::vector<Stage> plan_;  // in the order they run
    const KRealFFTBuild* build_ = &kBaseRealFFTBuild;
    Direction forward_;
    Direction inverse_;
};

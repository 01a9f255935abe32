#pragma once
// The complex stages of KRealFFTEngine as one replaceable build: the base
// build (SSE2) lives beside the engine, wider ones (AVX2, AVX-512) are built
// by the DSP layer, which picks the one the processor runs and hands it to a
// KFFT (KFFT::SetStageBuild). Every build performs the same operations in
// the same order on every value; only how many butterflies run at once
// differs, so every build gives the same bits.
#include <cstdint>

// One pass of the complex transform of n points: for every offset o < stride
// it combines the `radix` (2 or 4) transforms of length `span` of the
// subsequences z[o + stride q + stride radix j] into the transform of length
// radix * span of z[o + stride j]. Between passes the partial transform of
// offset o, bin b, sits at b * stride + o of split real / imaginary arrays.
// twiddles: for input q = 1 .. radix - 1 the real parts of its span twiddles,
// then their imaginary parts.
struct KRealFFTStage {
    int32_t radix;
    uint32_t span;
    uint32_t stride;
    const float* twiddles;
};

struct KRealFFTStageBuild {
    const char* name;
    // Runs count stages in order from (re, im), each into the other pair of
    // arrays; the result ends in (re, im) when count is even, else in
    // (otherRe, otherIm). The four arrays hold n floats each and do not overlap.
    void (*run)(const KRealFFTStage* stages, int32_t count, bool inverse, float* re, float* im, float* otherRe,
                float* otherIm);
};

// The base build (SSE2, four butterflies at a time).
extern const KRealFFTStageBuild kBaseRealFFTStageBuild;

#pragma once
// The transforms of KRealFFTEngine as one replaceable build: the base build
// (SSE2) lives beside the engine, wider ones (AVX2, AVX-512) are built by the
// DSP layer, which picks the one the processor runs and hands it to a KFFT
// (KFFT::SetBuild). Every build performs the same operations in the same
// order on every value; only how many run at once differs, so every build
// gives the same bits.
#include <cstdint>

// One pass of the complex transform of n points: for every offset o < stride
// it combines the `radix` (2 or 4) transforms of length `span` of the
// subsequences z[o + stride q + stride radix j] into the transform of length
// radix * span of z[o + stride j]. Between passes the partial transform of
// offset o, bin b, sits at b * stride + o of split real / imaginary arrays.
// twiddles: for input q = 1 .. radix - 1 the real parts of its span twiddles,
// then their imaginary parts. A radix-4 stage of stride 4 and even span,
// which the wide builds run two spans to a vector (four offsets each), also
// has pairedTwiddles (null otherwise): for each pair of spans k, k + 1
// (k, k + 4 within each eight spans when the span is a multiple of 8, in
// the order k = 0 .. 3, 8 .. 11, ...) the six twiddle rows above (w1 re,
// w1 im, ... w3 im), each as four copies of span k's value then four of
// the other's, 48 floats a pair, so that a butterfly loads them whole.
struct KRealFFTStage {
    int32_t radix;
    uint32_t span;
    uint32_t stride;
    const float* twiddles;
    const float* pairedTwiddles;
};

// What a transform reads of the engine's set-up, one direction's tables.
struct KRealFFTPlan {
    uint32_t points;              // n = N / 2 complex points
    const KRealFFTStage* stages;  // in the order they run
    int32_t stageCount;
    const float* superRe;  // the split's twiddles, n / 2 of each (the forward's halved)
    const float* superIm;
};

struct KRealFFTBuild {
    const char* name;
    // x[0 .. count) followed by zeros up to N = 2 n (count of N or more: all
    // of x) to the packed real order in packed, which may be x. work holds
    // 4 n floats.
    void (*forward)(const KRealFFTPlan& plan, const float* x, uint32_t count, float* packed, float* work);
    // The packed bins back to N samples, each multiplied by factor unless it
    // is 1; x may be packed.
    void (*inverse)(const KRealFFTPlan& plan, const float* packed, float* x, float factor, float* work);
    // data *= spectrum for n floats in the packed real order: elements 0 and
    // 1 (the real bins 0 and N/2) by their counterparts, then the complex
    // pairs by complex multiplication (re = a c - b d, im = a d + b c); an
    // odd last element is left as it is.
    void (*multiplyPacked)(const float* spectrum, float* data, uint32_t n);
    // One block of an overlap-add convolution, n = N / 2 samples: x[0 .. n)
    // followed by n zeros through the forward transform, times a response's
    // spectrum in the engine's convolution layout (see
    // KRealFFTEngine::LayOutConvolutionSpectrum), back through the inverse,
    // times factor (unless 1) and then scale (unless 1; 0 gives +0): the
    // values forward, multiplyPacked, inverse and KVec::MulCInPlace give.
    // Then out[i] = y[i] + tail[i] and tail[i] = y[n + i] for i < n. x is
    // read before out is written, so it may be out; tail may not overlap
    // out. work holds 4 n floats.
    void (*convolveBlock)(const KRealFFTPlan& forward, const KRealFFTPlan& inverse, const float* spectrum,
                          const float* x, float factor, float scale, float* tail, float* out, float* work);
    // convolveBlock for a block of n samples that is zero but at every k-th
    // sample, k = N / m: its m / 2 non-zero samples x[j step] (step k when x
    // is the whole block, 1 when x holds them alone) through a forward
    // transform of m = 2 shortForward.points points, whose bins repeated
    // are the block's; times the response's spectrum as bins 0 .. n, real
    // parts then imaginary parts (2 (n + 1) floats); back through the long
    // inverse and overlap-added as convolveBlock does. work holds
    // 6 n + 12 m floats.
    void (*convolveStuffedBlock)(const KRealFFTPlan& shortForward, const KRealFFTPlan& longInverse,
                                 const float* spectrum, const float* x, uint32_t step, float factor, float scale,
                                 float* tail, float* out, float* work);
    // convolveBlock keeping every step-th sample of the result, step =
    // longForward.points / shortInverse.points: the spectrum times the
    // response's (in the convolution layout) folded step times into m bins
    // and back through the inverse of m points; out and tail hold m / 2
    // samples each. work as for convolveStuffedBlock.
    void (*convolveDecimatedBlock)(const KRealFFTPlan& longForward, const KRealFFTPlan& shortInverse,
                                   const float* spectrum, const float* x, float factor, float scale, float* tail,
                                   float* out, float* work);
};

// The base build (SSE2, four butterflies at a time).
extern const KRealFFTBuild kBaseRealFFTBuild;

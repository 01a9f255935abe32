#include "dsp/spectral/KFFTConvolution.h"

#include "core/errors/KException.h"
#include "core/memory/KPooledBuffer.h"
#include "dsp/spectral/fft/RealFFTFamily.h"
#include "platform/vector/KVec.h"

#include <cmath>
#include <cstddef>

#include <immintrin.h>

void MultiplyPackedSpectra(const float* spectrum, float* data, int32_t n) {
    if (n <= 0) { return; }
    // The widest build: the same products, differences and sums per bin in
    // every build, so every bin comes out the same.
    RealFFTBuilds::CurrentBuild().multiplyPacked(spectrum, data, static_cast<uint32_t>(n));
}

KFFTConvolution::KFFTConvolution() {
    // The widest build of the transform this processor runs.
    transform_.SetBuild(RealFFTBuilds::CurrentBuild());
    transform_.SetDivideFlag(true);
    transform_.SetScale(1.0f);
}

KFFTConvolution::~KFFTConvolution() = default;

void KFFTConvolution::Clear() {
    transform_.Release();
    spectrum_.Free();
    spectrumLayout_.Free();
    taperWindow_.Free();
    designScratch_.Free();
    impulseResponse_.Free();
    fftSize_ = 0;
}

void KFFTConvolution::PrepareSpectrum() {
    const int32_t taps = impulseResponse_.Count();
    if (taps < 1 || taps > kMaxTaps) {
        throw KException("The impulse response must have at least one tap and fit the largest FFT.",
                         KException::InvalidArgument);
    }
    // Without aliasing a block of B = N / 2 samples needs L <= B + 1, so
    // N >= 2L - 2; at least 2, so even a single tap has a block to run.
    const int32_t wanted = 2 * taps - 2;
    int32_t n = 2;
    while (n < wanted) { n *= 2; }
    spectrum_.SetCount(n);
    float* s = spectrum_.Data();
    KVec::Copy(impulseResponse_.Data(), s, taps);
    KVec::Zero(s + taps, n - taps);
    transform_.SetSize(n);
    transform_.Forward(s);
    // The same bins in the order the blocks' one-call convolution reads them.
    spectrumLayout_.SetCount(static_cast<int32_t>(transform_.ConvolutionSpectrumFloats()));
    transform_.LayOutConvolutionSpectrum(s, spectrumLayout_.Data());
    fftSize_ = n;
    multirateFactor_ = 1;
}

namespace {

// Returns the pooled work area on every way out of Process.
class WorkArea {
public:
    explicit WorkArea(int32_t bytes) : bytes_(bytes) {}
    ~WorkArea() { ReleasePooledBuffer(block_); }
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    float* Get() {
        if (block_ == nullptr) { block_ = AllocatePooledBuffer(bytes_); }
        return static_cast<float*>(block_->data);
    }

private:
    int32_t bytes_;
    KPooledBuffer* block_ = nullptr;
};

}  // namespace

void KFFTConvolution::Process(KFFTConvolutionState& state, const float* input, float* output, int32_t count) {
    if (count <= 0) { return; }
    const int32_t n = fftSize_;
    if (n < 2) {
        // Never prepared: there is no response to apply.
        KVec::Zero(output, count);
        return;
    }
    const int32_t b = n / 2;
    // A state that ran a decimating form holds kept samples only: it starts
    // again.
    if (!state.firstRun && state.outputStep != 1) { state.Reset(); }
    state.overlap.GrowTo(b);
    if (state.firstRun) {
        state.firstRun = false;
        state.outputStep = 1;
        state.output.PushValue(0.0f, b);
    }
    // Between calls the two FIFOs hold B samples together; that is what lets
    // the output always hand out count samples. After the filter was
    // redesigned with a larger FFT they hold the old, smaller B: top the
    // output up with zeros so the delay becomes the new B instead of the
    // output running dry.
    const int32_t held = state.input.Count() + state.output.Count();
    if (held < b) { state.output.PushValue(0.0f, b - held); }
    transform_.SetSize(n);

    const float* spectrum = spectrumLayout_.Data();
    const float scale = transform_.GetScale();
    // The factor the results take: none (1) when the scale is within 1e-10 of 1.
    const float outputScale = std::fabs(static_cast<double>(scale) - 1.0) >= 1e-10 ? scale : 1.0f;
    float* overlap = state.overlap.Data();
    // Whole blocks with nothing queued and the output holding just the delay
    // (a host whose blocks are a multiple of B): each block is read from the
    // caller's input and its result written to the caller's output, with no
    // trip through the queues. A block's result is the output one block
    // later, so it waits in one of two areas while the next block is read
    // (input and output may be the same buffer).
    if (state.input.Count() == 0 && state.output.Count() == b && count % b == 0 && state.work.Count() >= 2 * n) {
        const int32_t blocks = count / b;
        float* areas[2] = {state.work.Data(), state.work.Data() + b};
        transform_.ConvolveBlock(spectrum, input, outputScale, overlap, areas[0]);
        state.output.Pop(output, b);
        for (int32_t j = 1; j < blocks; ++j) {
            transform_.ConvolveBlock(spectrum, input + j * b, outputScale, overlap, areas[j & 1]);
            KVec::Copy(areas[(j - 1) & 1], output + j * b, b);
        }
        // The last result is the delay the next call hands out first.
        state.output.Push(areas[(blocks - 1) & 1], b);
        return;
    }

    state.input.Push(input, count);
    WorkArea area(n * static_cast<int32_t>(sizeof(float)));
    // The state's own area when its owner gave it one: no pool (and no pool
    // lock) on every call.
    float* own = state.work.Count() >= n ? state.work.Data() : nullptr;
    while (state.input.Count() >= b) {
        float* work = own != nullptr ? own : area.Get();
        state.input.Pop(work, b);
        transform_.ConvolveBlock(spectrum, work, outputScale, overlap, work);
        state.output.Push(work, b);
    }
    state.output.Pop(output, count);
}

void KFFTConvolution::PrepareMultirate(int32_t factor) {
    multirateFactor_ = 1;
    const int32_t n = fftSize_;
    if (factor < 2 || (factor & (factor - 1)) != 0 || n < 4 * factor) {
        shortTransform_.Release();
        splitSpectrum_.Free();
        return;
    }
    const int32_t half = n / 2;
    splitSpectrum_.SetCount(2 * (half + 1));
    float* re = splitSpectrum_.Data();
    float* im = re + half + 1;
    const float* s = spectrum_.Data();
    re[0] = s[0];
    im[0] = 0.0f;
    re[half] = s[1];
    im[half] = 0.0f;
    for (int32_t m = 1; m < half; ++m) {
        re[m] = s[2 * m];
        im[m] = s[2 * m + 1];
    }
    shortTransform_.SetSize(n / factor);
    shortTransform_.AllocateWorkBuffer();
    transform_.AllocateWorkBuffer();
    multirateFactor_ = factor;
}

int32_t KFFTConvolution::MultirateScratchFloats() const { return fftSize_ + 4 * (fftSize_ / multirateFactor_); }

int32_t KFFTConvolution::MultirateWorkFloats() const {
    const int32_t whole = 2 * fftSize_;
    if (multirateFactor_ < 2) { return whole; }
    const int32_t multirate = fftSize_ + MultirateScratchFloats();
    return multirate > whole ? multirate : whole;
}

// The stuffed block x[j k] = s[j] (j < B / k) has the spectrum
// X[m] = S[m mod M] with S the transform of s zero-padded to M = N / k:
// one short forward transform, then every bin of the long one is a product
// of the response's bin and one of S's, and the long inverse as in Process.
void KFFTConvolution::StuffedBlock(const float* x, float scale, float* tail, float* out, float* scratch) {
    const int32_t n = fftSize_;
    const int32_t k = multirateFactor_;
    const int32_t m = n / k;
    const int32_t b = n / 2;
    float* y = scratch;          // n: the long spectrum, then the result
    float* shortBins = y + n;    // m: S in the packed order
    float* er = shortBins + m;   // m: S at every bin 0 .. M - 1
    float* ei = er + m;
    const int32_t points = b / k;
    for (int32_t j = 0; j < points; ++j) { shortBins[j] = x[static_cast<std::ptrdiff_t>(j) * k]; }
    shortTransform_.ForwardZeroPadded(shortBins, static_cast<uint32_t>(points), shortBins);
    er[0] = shortBins[0];
    ei[0] = 0.0f;
    er[m / 2] = shortBins[1];
    ei[m / 2] = 0.0f;
    for (int32_t q = 1; q < m / 2; ++q) {
        er[q] = shortBins[2 * q];
        ei[q] = shortBins[2 * q + 1];
        er[m - q] = shortBins[2 * q];
        ei[m - q] = -shortBins[2 * q + 1];
    }
    const float* hr = splitSpectrum_.Data();
    const float* hi = hr + b + 1;
    // Bins 0 and N / 2 (N / 2 is a multiple of M) are real.
    const float dc = hr[0] * er[0];
    const float nyquist = hr[b] * er[0];
    for (int32_t start = 0; start < b; start += m) {
        const float* ar = hr + start;
        const float* ai = hi + start;
        float* to = y + 2 * start;
        int32_t q = 0;
        for (; q + 4 <= m; q += 4) {
            const __m128 hR = _mm_loadu_ps(ar + q);
            const __m128 hI = _mm_loadu_ps(ai + q);
            const __m128 sR = _mm_loadu_ps(er + q);
            const __m128 sI = _mm_loadu_ps(ei + q);
            const __m128 re = _mm_sub_ps(_mm_mul_ps(hR, sR), _mm_mul_ps(hI, sI));
            const __m128 im = _mm_add_ps(_mm_mul_ps(hR, sI), _mm_mul_ps(hI, sR));
            _mm_storeu_ps(to + 2 * q, _mm_unpacklo_ps(re, im));
            _mm_storeu_ps(to + 2 * q + 4, _mm_unpackhi_ps(re, im));
        }
        for (; q < m; ++q) {
            to[2 * q] = ar[q] * er[q] - ai[q] * ei[q];
            to[2 * q + 1] = ar[q] * ei[q] + ai[q] * er[q];
        }
    }
    y[0] = dc;
    y[1] = nyquist;
    transform_.Inverse(y, y, transform_.GetInverseFactor());
    if (scale != 1.0f) { KVec::MulCInPlace(scale, y, n); }
    KVec::Add(y, tail, out, b);
    KVec::Copy(y + b, tail, b);
}

// The kept samples r[j k] of the block's result r are the inverse transform
// of M = N / k points of Z[q] = sum over l of R[q + l M], R the block's
// spectrum times the response's, whose bins above N / 2 are the conjugates
// of those below.
void KFFTConvolution::DecimatedBlock(const float* x, float scale, float* tail, float* out, float* scratch) {
    const int32_t n = fftSize_;
    const int32_t k = multirateFactor_;
    const int32_t m = n / k;
    const int32_t b = n / 2;
    float* r = scratch;     // n: the block's spectrum times the response's
    float* z = r + n;       // m: the folded spectrum, then the kept samples
    transform_.ForwardZeroPadded(x, static_cast<uint32_t>(b), r);
    MultiplyPackedSpectra(spectrum_.Data(), r, n);
    const int32_t half = k / 2;
    // Bins 0 and M / 2 of Z are real: their terms pair up with their
    // conjugates.
    float dc = r[0] + r[1];
    float middle = 0.0f;
    for (int32_t l = 0; l < half; ++l) {
        if (l > 0) { dc += 2.0f * r[2 * l * m]; }
        middle += 2.0f * r[2 * (l * m + m / 2)];
    }
    // For 0 < q < M / 2 every term is a bin strictly between 0 and N / 2:
    // R[l M + q] for l < k / 2 and the conjugate of R[l M - q] for
    // 1 <= l <= k / 2.
    for (int32_t q = 1; q < m / 2; ++q) {
        float re = 0.0f;
        float im = 0.0f;
        for (int32_t l = 0; l < half; ++l) {
            const float* up = r + 2 * (l * m + q);
            const float* down = r + 2 * ((l + 1) * m - q);
            re += up[0] + down[0];
            im += up[1] - down[1];
        }
        z[2 * q] = re;
        z[2 * q + 1] = im;
    }
    z[0] = dc;
    z[1] = middle;
    shortTransform_.Inverse(z, z, transform_.GetInverseFactor());
    const int32_t kept = b / k;
    if (scale != 1.0f) { KVec::MulCInPlace(scale, z, m); }
    KVec::Add(z, tail, out, kept);
    KVec::Copy(z + kept, tail, kept);
}

template <typename Block>
void KFFTConvolution::RunMultirate(KFFTConvolutionState& state, const float* input, float* output, int32_t count,
                                   int32_t outStep, Block block) {
    const int32_t n = fftSize_;
    const int32_t b = n / 2;
    const int32_t outBlock = b / outStep;
    // A state last run at another step starts again.
    if (!state.firstRun && state.outputStep != outStep) { state.Reset(); }
    state.overlap.GrowTo(outBlock);
    if (state.firstRun) {
        state.firstRun = false;
        state.outputStep = outStep;
        state.output.PushValue(0.0f, outBlock);
    }
    // As in Process: the FIFOs hold B input samples' worth together; a
    // redesign to a larger N tops the output up to the new delay.
    const int32_t held = state.input.Count() + state.output.Count() * outStep;
    if (held < b) { state.output.PushValue(0.0f, (b - held) / outStep); }
    const float scale = transform_.GetScale();
    const float outputScale = std::fabs(static_cast<double>(scale) - 1.0) >= 1e-10 ? scale : 1.0f;
    float* overlap = state.overlap.Data();
    const int32_t scratchFloats = MultirateScratchFloats();
    // Whole blocks straight from the caller's input to its output, each
    // result waiting in one of two areas while the next block is read.
    if (state.input.Count() == 0 && state.output.Count() == outBlock && count % b == 0 &&
        state.work.Count() >= 2 * outBlock + scratchFloats) {
        const int32_t blocks = count / b;
        float* areas[2] = {state.work.Data(), state.work.Data() + outBlock};
        float* scratch = state.work.Data() + 2 * outBlock;
        block(input, outputScale, overlap, areas[0], scratch);
        state.output.Pop(output, outBlock);
        for (int32_t j = 1; j < blocks; ++j) {
            block(input + static_cast<std::ptrdiff_t>(j) * b, outputScale, overlap, areas[j & 1], scratch);
            KVec::Copy(areas[(j - 1) & 1], output + static_cast<std::ptrdiff_t>(j) * outBlock, outBlock);
        }
        state.output.Push(areas[(blocks - 1) & 1], outBlock);
        return;
    }
    state.input.Push(input, count);
    WorkArea area((b + scratchFloats) * static_cast<int32_t>(sizeof(float)));
    float* own = state.work.Count() >= b + scratchFloats ? state.work.Data() : nullptr;
    while (state.input.Count() >= b) {
        float* work = own != nullptr ? own : area.Get();
        state.input.Pop(work, b);
        block(work, outputScale, overlap, work, work + b);
        state.output.Push(work, outBlock);
    }
    state.output.Pop(output, count / outStep);
}

void KFFTConvolution::ProcessZeroStuffed(KFFTConvolutionState& state, const float* input, float* output,
                                         int32_t count) {
    if (count <= 0) { return; }
    if (multirateFactor_ < 2) {
        Process(state, input, output, count);
        return;
    }
    RunMultirate(state, input, output, count, 1,
                 [this](const float* x, float scale, float* tail, float* out, float* scratch) {
                     StuffedBlock(x, scale, tail, out, scratch);
                 });
}

void KFFTConvolution::ProcessDecimated(KFFTConvolutionState& state, const float* input, float* output,
                                       int32_t count) {
    if (count <= 0) { return; }
    const int32_t k = multirateFactor_;
    if (k < 2) {
        // Every sample: the caller asked for all of them at step 1.
        Process(state, input, output, count);
        return;
    }
    RunMultirate(state, input, output, count, k,
                 [this](const float* x, float scale, float* tail, float* out, float* scratch) {
                     DecimatedBlock(x, scale, tail, out, scratch);
                 });
}

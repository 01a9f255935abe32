#include "dsp/spectral/KFFTConvolution.h"

#include "core/errors/KException.h"
#include "core/memory/KPooledBuffer.h"
#include "dsp/spectral/fft/RealFFTFamily.h"
#include "platform/vector/KVec.h"

#include <cmath>
#include <cstddef>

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
    PrepareMultirate(1);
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
    if (!state.firstRun && (state.outputStep != 1 || state.inputStep != 1)) { state.Reset(); }
    state.overlap.GrowTo(b);
    if (state.firstRun) {
        state.firstRun = false;
        state.outputStep = 1;
        state.inputStep = 1;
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
        blockWork_.Free();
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
    // The same build as the long transform.
    shortTransform_.SetBuild(transform_.GetBuild());
    shortTransform_.SetSize(n / factor);
    blockWork_.GrowTo(static_cast<int32_t>(transform_.MultirateWorkFloats(shortTransform_)));
    multirateFactor_ = factor;
}

void KFFTConvolution::StuffedBlock(const float* x, float scale, float* tail, float* out) {
    transform_.ConvolveStuffedBlock(shortTransform_, splitSpectrum_.Data(), x, scale, tail, out, blockWork_.Data());
}

void KFFTConvolution::StuffedSamplesBlock(const float* x, float gain, float scale, float* tail, float* out) {
    transform_.ConvolveStuffedSamples(shortTransform_, splitSpectrum_.Data(), x, gain, scale, tail, out,
                                      blockWork_.Data());
}

void KFFTConvolution::DecimatedBlock(const float* x, float scale, float* tail, float* out) {
    transform_.ConvolveDecimatedBlock(shortTransform_, spectrumLayout_.Data(), x, scale, tail, out, blockWork_.Data());
}

template <typename Block>
void KFFTConvolution::RunMultirate(KFFTConvolutionState& state, const float* input, float* output, int32_t count,
                                   int32_t inStep, int32_t outStep, Block block) {
    const int32_t n = fftSize_;
    const int32_t b = n / 2;
    const int32_t inBlock = b / inStep;
    const int32_t outBlock = b / outStep;
    // A state last run at other steps starts again.
    if (!state.firstRun && (state.outputStep != outStep || state.inputStep != inStep)) { state.Reset(); }
    state.overlap.GrowTo(outBlock);
    if (state.firstRun) {
        state.firstRun = false;
        state.outputStep = outStep;
        state.inputStep = inStep;
        state.output.PushValue(0.0f, outBlock);
    }
    // As in Process: the FIFOs hold B input samples' worth together; a
    // redesign to a larger N tops the output up to the new delay.
    const int32_t held = state.input.Count() * inStep + state.output.Count() * outStep;
    if (held < b) { state.output.PushValue(0.0f, (b - held) / outStep); }
    const float scale = transform_.GetScale();
    const float outputScale = std::fabs(static_cast<double>(scale) - 1.0) >= 1e-10 ? scale : 1.0f;
    float* overlap = state.overlap.Data();
    // Whole blocks straight from the caller's input to its output, each
    // result waiting in one of two areas while the next block is read.
    if (state.input.Count() == 0 && state.output.Count() == outBlock && count % b == 0 &&
        state.work.Count() >= 2 * outBlock) {
        const int32_t blocks = count / b;
        float* areas[2] = {state.work.Data(), state.work.Data() + outBlock};
        block(input, outputScale, overlap, areas[0]);
        state.output.Pop(output, outBlock);
        for (int32_t j = 1; j < blocks; ++j) {
            block(input + static_cast<std::ptrdiff_t>(j) * inBlock, outputScale, overlap, areas[j & 1]);
            KVec::Copy(areas[(j - 1) & 1], output + static_cast<std::ptrdiff_t>(j) * outBlock, outBlock);
        }
        state.output.Push(areas[(blocks - 1) & 1], outBlock);
        return;
    }
    state.input.Push(input, count / inStep);
    WorkArea area(b * static_cast<int32_t>(sizeof(float)));
    float* own = state.work.Count() >= b ? state.work.Data() : nullptr;
    while (state.input.Count() >= inBlock) {
        float* work = own != nullptr ? own : area.Get();
        state.input.Pop(work, inBlock);
        block(work, outputScale, overlap, work);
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
    RunMultirate(state, input, output, count, 1, 1,
                 [this](const float* x, float scale, float* tail, float* out) { StuffedBlock(x, scale, tail, out); });
}

void KFFTConvolution::ProcessStuffedSamples(KFFTConvolutionState& state, const float* samples, float gain,
                                            float* output, int32_t count) {
    if (count <= 0) { return; }
    const int32_t k = multirateFactor_;
    if (k < 2) {
        KVec::Zero(output, count);
        return;
    }
    RunMultirate(state, samples, output, count, k, 1,
                 [this, gain](const float* x, float scale, float* tail, float* out) {
                     StuffedSamplesBlock(x, gain, scale, tail, out);
                 });
}

void KFFTConvolution::ProcessDecimated(KFFTConvolutionState& state, const float* input, float* output, int32_t count) {
    if (count <= 0) { return; }
    const int32_t k = multirateFactor_;
    if (k < 2) {
        // Every sample: the caller asked for all of them at step 1.
        Process(state, input, output, count);
        return;
    }
    RunMultirate(state, input, output, count, 1, k,
                 [this](const float* x, float scale, float* tail, float* out) { DecimatedBlock(x, scale, tail, out); });
}

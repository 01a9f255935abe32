#include "dsp/spectral/KFFTConvolution.h"

#include "core/errors/KException.h"
#include "core/memory/KPooledBuffer.h"
#include "dsp/spectral/fft/RealFFTFamily.h"
#include "platform/vector/KVec.h"

#include <cmath>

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
    fftSize_ = n;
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
    state.overlap.GrowTo(b);
    if (state.firstRun) {
        state.firstRun = false;
        state.output.PushValue(0.0f, b);
    }
    // Between calls the two FIFOs hold B samples together; that is what lets
    // the output always hand out count samples. After the filter was
    // redesigned with a larger FFT they hold the old, smaller B: top the
    // output up with zeros so the delay becomes the new B instead of the
    // output running dry.
    const int32_t held = state.input.Count() + state.output.Count();
    if (held < b) { state.output.PushValue(0.0f, b - held); }
    state.input.Push(input, count);
    transform_.SetSize(n);

    WorkArea area(n * static_cast<int32_t>(sizeof(float)));
    // The state's own area when its owner gave it one: no pool (and no pool
    // lock) on every call.
    float* own = state.work.Count() >= n ? state.work.Data() : nullptr;
    const float* spectrum = spectrum_.Data();
    float* overlap = state.overlap.Data();
    const float scale = transform_.GetScale();
    while (state.input.Count() >= b) {
        float* work = own != nullptr ? own : area.Get();
        state.input.Pop(work, b);
        // The upper half is the zero padding: the transform takes it as zeros.
        transform_.ForwardZeroPadded(work, static_cast<uint32_t>(b));
        MultiplyPackedSpectra(spectrum, work, n);
        transform_.Inverse(work);
        if (std::fabs(static_cast<double>(scale) - 1.0) >= 1e-10) { KVec::MulCInPlace(scale, work, n); }
        KVec::Add(work, overlap, work, b);
        state.output.Push(work, b);
        KVec::Copy(work + b, overlap, b);
    }
    state.output.Pop(output, count);
}

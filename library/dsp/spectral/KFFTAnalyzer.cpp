#include "dsp/spectral/KFFTAnalyzer.h"

#include "core/errors/KException.h"
#include "platform/vector/KVec.h"

namespace {

bool IsPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

int32_t FrameOverlapSamples(int32_t frameSize, double overlap) {
    const double wanted = overlap * frameSize;
    // Written so that a NaN overlap also gives 0.
    if (!(wanted > 0.0) || frameSize < 1) { return 0; }
    if (wanted >= static_cast<double>(frameSize - 1)) { return frameSize - 1; }
    return static_cast<int32_t>(wanted);
}

KFFTAnalyzer::KFFTAnalyzer() {
    window_.SetKaiserAttenuation(SignalWindow::kDefaultKaiserAttenuation);
    fft_.SetDivideFlag(true);
}

KFFTAnalyzer::~KFFTAnalyzer() = default;

void KFFTAnalyzer::ComputeGeometry() {
    overlapSamples_ = FrameOverlapSamples(frameSize_, overlap_);
    effectiveOverlap_ = frameSize_ > 0 ? static_cast<double>(overlapSamples_) / frameSize_ : 0.0;
    hopFraction_ = 1.0 - overlap_;
}

void KFFTAnalyzer::Setup() {
    const int32_t n = frameSize_;
    if (n != 0 && !IsPowerOfTwo(n)) {
        throw KException("FFT frame size must be a power of two.", KException::InvalidArgument);
    }
    if (fillPosition_ > n) { fillPosition_ = n; }
    window_.Update(n, SignalWindow::kHann, false);
    ComputeGeometry();
    sampleBuffer_.GrowTo(n);
    spectrumBuffer_.GrowTo(n);
}

void KFFTAnalyzer::Reset() {
    if (frameSize_ == 0) { return; }
    fillPosition_ = 0;
    KVec::Zero(sampleBuffer_.Data(), sampleBuffer_.Count());
    KVec::Zero(spectrumBuffer_.Data(), spectrumBuffer_.Count());
}

bool KFFTAnalyzer::Ready() const {
    const int32_t n = frameSize_;
    return n >= 1 && sampleBuffer_.Count() >= n && spectrumBuffer_.Count() >= n &&
           window_.GetSize() == static_cast<uint32_t>(n) && window_.Count() == n && overlapSamples_ < n &&
           fillPosition_ <= n;
}

void KFFTAnalyzer::Process(const float* samples, int32_t count) {
    // Before Setup (or after a change of N without one) there is no frame to
    // fill: return instead of looping or writing past the buffers.
    if (!Ready() || !fft_.SetSize(frameSize_)) { return; }
    const int32_t n = frameSize_;
    float* frame = sampleBuffer_.Data();
    float* spectrum = spectrumBuffer_.Data();
    while (count > 0) {
        const int32_t room = n - fillPosition_;
        const int32_t take = count < room ? count : room;
        KVec::Copy(samples, frame + fillPosition_, take);
        fillPosition_ += take;
        samples += take;
        count -= take;
        if (fillPosition_ == n) {
            OnFrame(n, frame);
            KVec::Mul(frame, window_.Samples(), spectrum, n);
            OnWindowedFrame(n, spectrum);
            fft_.Forward(spectrum);
            OnSpectrum(n, spectrum);
            const int32_t keep = overlapSamples_;
            KVec::Move(frame + (n - keep), frame, keep);
            fillPosition_ = keep;
        }
    }
}

void KFFTAnalyzer::OnFrame(int32_t, const float*) {}
void KFFTAnalyzer::OnWindowedFrame(int32_t, float*) {}
void KFFTAnalyzer::OnSpectrum(int32_t, float*) {}

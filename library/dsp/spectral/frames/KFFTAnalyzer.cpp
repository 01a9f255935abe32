#include "dsp/spectral/frames/KFFTAnalyzer.h"

#include "platform/vector/KVec.h"

KFFTAnalyzer::KFFTAnalyzer() = default;
KFFTAnalyzer::~KFFTAnalyzer() = default;

void KFFTAnalyzer::Setup() {
    const int32_t n = frameSize_;
    CheckFrameSize();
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

#include "dsp/spectral/KOverlapAnalyzer.h"

#include "core/errors/KException.h"
#include "dsp/spectral/KFFTAnalyzer.h"

KOverlapAnalyzer::KOverlapAnalyzer() {
    window_.SetKaiserAttenuation(SignalWindow::kDefaultKaiserAttenuation);
    fft_.SetDivideFlag(true);
}

KOverlapAnalyzer::~KOverlapAnalyzer() = default;

void KOverlapAnalyzer::ComputeGeometry() {
    overlapSamples_ = FrameOverlapSamples(frameSize_, overlap_);
    effectiveOverlap_ = frameSize_ > 0 ? static_cast<double>(overlapSamples_) / frameSize_ : 0.0;
    hopFraction_ = 1.0 - overlap_;
}

void KOverlapAnalyzer::Setup() {
    const int32_t n = frameSize_;
    if (n == 0) { return; }
    if (n < 0 || (n & (n - 1)) != 0) {
        throw KException("FFT frame size must be a power of two.", KException::InvalidArgument);
    }
    const int32_t previousOverlap = overlapSamples_;
    ComputeGeometry();
    if (window_.GetSize() != static_cast<uint32_t>(n)) {
        window_.Update(n, SignalWindow::kHann, true);
        Reset();
    } else if (overlapSamples_ != previousOverlap) {
        Reset();
    }
}

void KOverlapAnalyzer::Reset() {
    if (frameSize_ == 0) { return; }
    ComputeGeometry();
    secondPosition_ = overlapSamples_;
    framePosition_ = 0;
}

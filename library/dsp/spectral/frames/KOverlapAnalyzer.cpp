#include "dsp/spectral/frames/KOverlapAnalyzer.h"

KOverlapAnalyzer::KOverlapAnalyzer() = default;
KOverlapAnalyzer::~KOverlapAnalyzer() = default;

void KOverlapAnalyzer::Setup() {
    const int32_t n = frameSize_;
    if (n == 0) { return; }
    CheckFrameSize();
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

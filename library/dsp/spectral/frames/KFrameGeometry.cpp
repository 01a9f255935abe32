#include "dsp/spectral/frames/KFrameGeometry.h"

#include "core/errors/KException.h"

int32_t FrameOverlapSamples(int32_t frameSize, double overlap) {
    const double wanted = overlap * frameSize;
    // Written so that a NaN overlap also gives 0.
    if (!(wanted > 0.0) || frameSize < 1) { return 0; }
    if (wanted >= static_cast<double>(frameSize - 1)) { return frameSize - 1; }
    return static_cast<int32_t>(wanted);
}

KFrameGeometry::KFrameGeometry() {
    window_.SetKaiserAttenuation(SignalWindow::kDefaultKaiserAttenuation);
    fft_.SetDivideFlag(true);
}

KFrameGeometry::~KFrameGeometry() = default;

void KFrameGeometry::CheckFrameSize() const {
    const int32_t n = frameSize_;
    if (n != 0 && (n < 0 || (n & (n - 1)) != 0)) {
        throw KException("FFT frame size must be a power of two.", KException::InvalidArgument);
    }
}

void KFrameGeometry::ComputeGeometry() {
    overlapSamples_ = FrameOverlapSamples(frameSize_, overlap_);
    effectiveOverlap_ = frameSize_ > 0 ? static_cast<double>(overlapSamples_) / frameSize_ : 0.0;
    hopFraction_ = 1.0 - overlap_;
}

#pragma once
// What the overlapping-frame analysers share: the frame size N and the
// overlap with the geometry derived from them, a window and one FFT set-up
// (Kaiser attenuation at its default, scaling by 1/N on the inverse).
#include <cstdint>

#include "dsp/spectral/frames/SignalWindow.h"
#include "platform/fft/KFFT.h"

// Overlap samples for a frame size and a wanted overlap fraction: the
// overlap times N truncated, limited to 0 ... N - 1.
int32_t FrameOverlapSamples(int32_t frameSize, double overlap);

class KFrameGeometry {
public:
    static constexpr double kDefaultOverlap = 0.875;

    KFrameGeometry();
    virtual ~KFrameGeometry();
    KFrameGeometry(const KFrameGeometry&) = delete;
    KFrameGeometry& operator=(const KFrameGeometry&) = delete;

    // Frame size N and the wanted overlap; both take effect at the next Setup.
    void SetFrameSize(int32_t frameSize) { frameSize_ = frameSize; }
    int32_t GetFrameSize() const { return frameSize_; }
    void SetOverlap(double overlap) { overlap_ = overlap; }
    double GetOverlap() const { return overlap_; }
    double GetEffectiveOverlap() const { return effectiveOverlap_; }
    double GetHopFraction() const { return hopFraction_; }
    int32_t GetOverlapSamples() const { return overlapSamples_; }

    KFFT& Transform() { return fft_; }
    const SignalWindow& Window() const { return window_; }
    SignalWindow& Window() { return window_; }

protected:
    // Throws KException (InvalidArgument) when N is neither 0 nor a power of two.
    void CheckFrameSize() const;
    // Overlap samples, effective overlap and hop fraction from N and the overlap.
    void ComputeGeometry();

    int32_t frameSize_ = 0;
    double overlap_ = kDefaultOverlap;
    double effectiveOverlap_ = 0.0;
    double hopFraction_ = 1.0 - kDefaultOverlap;
    int32_t overlapSamples_ = 0;
    SignalWindow window_;
    KFFT fft_;
};

#pragma once
// Base of analysers that keep their own buffers: the frame geometry, a
// complementary Hann window and one FFT set-up. Derived analysers override
// Setup and Reset and call these versions.
#include "dsp/spectral/SignalWindow.h"
#include "platform/fft/KFFT.h"

#include <cstdint>

class KOverlapAnalyzer {
public:
    static constexpr double kDefaultOverlap = 0.875;

    KOverlapAnalyzer();
    virtual ~KOverlapAnalyzer();
    KOverlapAnalyzer(const KOverlapAnalyzer&) = delete;
    KOverlapAnalyzer& operator=(const KOverlapAnalyzer&) = delete;

    // Nothing when N is 0. Otherwise the frame geometry; a window of another
    // size is regenerated (complementary Hann of size N) and Reset runs; with
    // the same size Reset runs only when the overlap samples changed.
    // Throws KException (code 2) when N is neither 0 nor a power of two.
    virtual void Setup();
    // Nothing when N is 0. Otherwise the frame geometry again, the second
    // position = overlap samples, the frame position = 0.
    virtual void Reset();

    void SetFrameSize(int32_t frameSize) { frameSize_ = frameSize; }
    int32_t GetFrameSize() const { return frameSize_; }
    void SetOverlap(double overlap) { overlap_ = overlap; }
    double GetOverlap() const { return overlap_; }
    double GetEffectiveOverlap() const { return effectiveOverlap_; }
    double GetHopFraction() const { return hopFraction_; }
    int32_t GetOverlapSamples() const { return overlapSamples_; }
    int32_t GetFramePosition() const { return framePosition_; }
    int32_t GetSecondPosition() const { return secondPosition_; }

    KFFT& Transform() { return fft_; }
    const SignalWindow& Window() const { return window_; }
    SignalWindow& Window() { return window_; }

protected:
    void ComputeGeometry();

    int32_t frameSize_ = 0;
    double overlap_ = kDefaultOverlap;
    double effectiveOverlap_ = 0.0;
    double hopFraction_ = 1.0 - kDefaultOverlap;
    int32_t overlapSamples_ = 0;
    int32_t framePosition_ = 0;
    int32_t secondPosition_ = 0;
    KFFT fft_;
    SignalWindow window_;
};

#pragma once
// Overlapping-frame analyser: collects incoming samples into frames of N,
// and once per hop hands the frame, the Hann-windowed frame and its forward
// real FFT (packed order, see KFFT) to three hooks that derived analysers
// fill in. N is a power of two, set with SetFrameSize and made ready by Setup.
#include "dsp/spectral/frames/KFrameGeometry.h"
#include "dsp/support/KFloatArray.h"

#include <cstdint>

class KFFTAnalyzer : public KFrameGeometry {
public:
    KFFTAnalyzer();
    ~KFFTAnalyzer() override;
    KFFTAnalyzer(const KFFTAnalyzer&) = delete;
    KFFTAnalyzer& operator=(const KFFTAnalyzer&) = delete;

    // Limits the fill position to N, brings the window to Hann of size N,
    // derives the frame geometry and grows both buffers to N (never shrinks).
    // Throws KException (code 2) when N is neither 0 nor a power of two.
    virtual void Setup();
    // When N is not 0: fill position 0, both buffers zeroed.
    virtual void Reset();
    // Appends samples; runs the hooks each time a frame is full. Does nothing
    // while the analyser is not set up for its current N (N < 1 included).
    void Process(const float* samples, int32_t count);

    int32_t GetFillPosition() const { return fillPosition_; }
    void SetSampleRate(double rate) { sampleRate_ = rate; }
    double GetSampleRate() const { return sampleRate_; }

    const KFloatArray& SampleBuffer() const { return sampleBuffer_; }
    const KFloatArray& SpectrumBuffer() const { return spectrumBuffer_; }

protected:
    // The frame of N samples, before windowing.
    virtual void OnFrame(int32_t n, const float* frame);
    // The frame multiplied by the window (the buffer the FFT then transforms).
    virtual void OnWindowedFrame(int32_t n, float* windowed);
    // The forward FFT of the windowed frame, packed real order.
    virtual void OnSpectrum(int32_t n, float* spectrum);

    KFloatArray sampleBuffer_;
    KFloatArray spectrumBuffer_;
    int32_t fillPosition_ = 0;
    double sampleRate_ = 0.0;

private:
    bool Ready() const;
};

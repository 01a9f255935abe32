#pragma once
// The linear-phase crossover: one FIR kernel per band, applied by FFT block
// convolution, all centred on sample a / 2 of a kernel of size a (a power of
// two), so the bands add up to the input delayed by the crossover's latency
// of 3 a / 2 samples (a / 2 for the kernel centre, a for the block
// convolution of FFT size 2 a).
//
// Three designs: the magnitudes of the IIR crossover's bands made zero-phase
// ("Analog LP"), Kaiser-windowed sinc low-passes of equal length
// ("Linear-phase"), and the same shortened to about 12.5 periods of each split
// frequency ("Hybrid").
//
// Threads: the designs run on the set-up side (or at the start of a block,
// for a rebuild the block asked for) and allocate only when a size grows;
// Process is the audio thread's.
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/crossover/KCrossover.h"
#include "dsp/spectral/KFFTConvolution.h"
#include "dsp/spectral/frames/SignalWindow.h"
#include "platform/fft/KFFT.h"

// The run state of one channel: one convolution state per band.
class KLinearPhaseState {
public:
    // Grows or shrinks the per-band states; new ones are fresh.
    void SetBandCount(int32_t count);
    int32_t BandCount() const { return bands_.Count(); }
    KFFTConvolutionState& Band(int32_t b) { return *bands_[b]; }
    // Every band state back to a fresh start.
    void Reset();
    // Frees every band state and empties the array.
    void Clear() { bands_.Truncate(0, false); }

private:
    KFFTConvolutionStateArray bands_;
};

class KLinearPhaseCrossover {
public:
    // The nearest power of two of n (n of 3 or more; a tie goes to the
    // smaller one); n below 3 is returned unchanged.
    static int32_t NearestPowerOfTwo(int32_t n);
    // Kernel size a for "Analog LP" at a slope (2 to 7) and for the sinc designs.
    static int32_t FilterKernelSize(int32_t slope, double sampleRate);
    static int32_t SincKernelSize(double sampleRate);
    // Taps a low-pass at g hertz gets in the hybrid design (odd).
    static int32_t HybridTaps(double sampleRate, double g);

    // "Analog LP": the magnitude of each IIR band's chain (without the
    // all-pass compensation), truncated to a samples, made zero-phase.
    void DesignFromFilters(int32_t bands, const KCrossover& crossover, int32_t kernelSize);
    // "Linear-phase" (hybrid clear) and "Hybrid": bands - 1 ascending split
    // frequencies in Hz. Nothing below two bands.
    void DesignWindowedSinc(int32_t bands, const double* splits, double sampleRate, int32_t kernelSize, bool hybrid);

    // One channel of band b, in place allowed.
    void Process(KLinearPhaseState& state, int32_t band, const float* in, float* out, int32_t n);

    int32_t GetBandCount() const { return bands_; }
    // (kernel size + FFT size) / 2 of band 0; 0 before a design.
    int32_t GetLatency() const;
    KFFTConvolution& Band(int32_t b) { return *convolvers_[static_cast<std::size_t>(b)]; }
    const std::vector<float>& Kernel(int32_t b) const { return kernels_[static_cast<std::size_t>(b)]; }

private:
    void SetBandCountInternal(int32_t bands);
    // A Kaiser-windowed sinc low-pass of h + 1 taps centred on h / 2, of
    // which only `used` around the centre are non-zero.
    static void DesignLowPass(std::vector<double>& taps, SignalWindow& window, double fc, double fs, int32_t h,
                              int32_t used);
    void Prepare(int32_t b, const std::vector<double>& kernel);

    int32_t bands_ = 0;
    int32_t kernelSize_ = 0;
    std::vector<std::unique_ptr<KFFTConvolution>> convolvers_;
    std::vector<std::vector<float>> kernels_;
    KFFT transform_;
    // Design scratch, kept so that a redesign at the same sizes (a moved
    // split) makes no heap call.
    std::vector<std::vector<double>> lowPass_;
    std::vector<double> kernel_;
    std::vector<float> x_;
    std::vector<float> y_;
    // One window per split: the hybrid design gives each its own length.
    std::vector<std::unique_ptr<SignalWindow>> windows_;
};

#pragma once
// Fast convolution of a float stream with a finite impulse response by
// overlap-add: the stream is cut into blocks of B = N / 2 samples, each block
// is zero-padded to N, transformed, multiplied by the stored spectrum of the
// response, transformed back and added to the tail of the previous block.
// The output is the input convolved with the response, delayed by B samples.
//
// One KFFTConvolution holds the response and its spectrum; every channel run
// through it has its own KFFTConvolutionState. Channels of one filter share
// its transform and are processed one after another.
#include "dsp/spectral/KFFTConvolutionState.h"
#include "dsp/spectral/frames/SignalWindow.h"
#include "dsp/support/KFloatArray.h"
#include "platform/fft/KFFT.h"

#include <cstdint>

// data *= spectrum for two spectra of N floats in the packed real order:
// elements 0 and 1 (the real bins 0 and N/2) by their counterparts, then the
// N/2 - 1 complex pairs by complex multiplication (not conjugate).
void MultiplyPackedSpectra(const float* spectrum, float* data, int32_t n);

class KFFTConvolution {
public:
    // Largest impulse response PrepareSpectrum accepts (its FFT size is then
    // the largest the transform supports).
    static constexpr int32_t kMaxTaps = (1 << (KFFT::kMaxOrder - 1)) + 1;

    // Empty arrays, FFT size 0, the transform at size 0 with the divide flag
    // set and scale 1.
    KFFTConvolution();
    ~KFFTConvolution();
    KFFTConvolution(const KFFTConvolution&) = delete;
    KFFTConvolution& operator=(const KFFTConvolution&) = delete;

    // The response: the owner's design writes its taps here (SetCount, then the
    // samples), then calls PrepareSpectrum.
    KFloatArray& ImpulseResponse() { return impulseResponse_; }
    const KFloatArray& ImpulseResponse() const { return impulseResponse_; }
    // Kept for the owner's designs.
    KFloatArray& DesignScratch() { return designScratch_; }
    int32_t GetDesignLength() const { return designLength_; }
    void SetDesignLength(int32_t length) { designLength_ = length; }
    // The taper the owner's designs apply to the response (Kaiser).
    SignalWindow& TaperWindow() { return taperWindow_; }

    // Chooses N, the power of two at or above 2L - 2 and at least 2, for a
    // response of L taps, and stores the unnormalised forward transform of
    // the response zero-padded to N, in the packed real order. Throws
    // KException (code 2) for fewer than 1 or more than kMaxTaps taps; the
    // filter is then left as it was.
    void PrepareSpectrum();

    // Convolves count samples of one channel; input and output may be the
    // same buffer. A filter that was never prepared outputs silence.
    void Process(KFFTConvolutionState& state, const float* input, float* output, int32_t count);

    // The multirate forms, for an owner that zero-stuffs its input or keeps
    // only every factor-th output sample (factor k, a power of two from 2 to
    // N / 4; anything else, and every PrepareSpectrum, turns them off). They
    // give what Process gives, up to float rounding, with the transforms
    // that only the non-zero inputs or the kept outputs need: a stuffed
    // block's spectrum is the spectrum of its N / k points repeated k times,
    // and the kept samples of a block's result are the inverse transform of
    // N / k points of its spectrum folded k times.
    void PrepareMultirate(int32_t factor);
    // k when the multirate forms run, 1 when they fall back on Process.
    int32_t GetMultirateFactor() const { return multirateFactor_; }
    // Process for an input that is zero except at every k-th sample counted
    // from the stream's start; count a multiple of k. With the forms off it
    // is Process.
    void ProcessZeroStuffed(KFFTConvolutionState& state, const float* input, float* output, int32_t count);
    // ProcessZeroStuffed for the stuffed input's non-zero samples alone, each
    // taken gain times: count / k samples in, count (a multiple of k) out,
    // output not overlapping samples; it saves writing and reading the
    // zeros, and with a gain that is a power of two gives the same floats.
    // With the forms off it outputs silence (the owner then stuffs the block
    // itself for ProcessZeroStuffed).
    void ProcessStuffedSamples(KFFTConvolutionState& state, const float* samples, float gain, float* output,
                               int32_t count);
    // Process keeping every k-th sample of the result from the stream's
    // start: count (a multiple of k) samples in, count / k out; output may
    // be input. With the forms off it is Process (every sample).
    void ProcessDecimated(KFFTConvolutionState& state, const float* input, float* output, int32_t count);

    // Releases the transform, the spectrum, the taper window's samples, the
    // design scratch and the response.
    void Clear();

    int32_t GetFFTSize() const { return fftSize_; }
    int32_t GetBlockSize() const { return fftSize_ / 2; }
    // The added delay in samples (B).
    int32_t GetLatency() const { return fftSize_ / 2; }
    const KFloatArray& Spectrum() const { return spectrum_; }
    KFFT& Transform() { return transform_; }

private:
    void StuffedBlock(const float* x, float scale, float* tail, float* out);
    void StuffedSamplesBlock(const float* x, float gain, float scale, float* tail, float* out);
    void DecimatedBlock(const float* x, float scale, float* tail, float* out);
    // The FIFO and whole-block driving shared by the multirate forms: blocks
    // of B / inStep input samples give blocks of B / outStep output samples
    // (count counts the full-rate samples).
    template <typename Block>
    void RunMultirate(KFFTConvolutionState& state, const float* input, float* output, int32_t count, int32_t inStep,
                      int32_t outStep, Block block);

    KFloatArray impulseResponse_;
    KFloatArray designScratch_;
    int32_t designLength_ = 0;
    SignalWindow taperWindow_;
    KFloatArray spectrum_;
    KFloatArray spectrumLayout_;  // spectrum_ as KFFT::ConvolveBlock reads it
    int32_t fftSize_ = 0;
    KFFT transform_;
    int32_t multirateFactor_ = 1;
    // The response's bins 0 .. N / 2 as real parts, then imaginary parts.
    KFloatArray splitSpectrum_;
    KFFT shortTransform_;  // N / k points
    // The multirate blocks' work area: channels are processed one after
    // another, so one serves them all.
    KFloatArray blockWork_;
};

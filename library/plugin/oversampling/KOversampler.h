#pragma once
// The plug-in's oversampler: raises a channel to factor x the base rate by
// zero-stuffing and an anti-image low-pass, and brings it back by an
// anti-alias low-pass and decimation. Two filter forms:
//   HQ  - a linear-phase windowed-sinc FIR (cut-off 0.49 of the base rate,
//         Kaiser window for 170 dB), applied by FFT block convolution; it
//         delays the signal by GetLatency() host-rate samples exactly.
//   IIR - ten biquad low-pass sections forming a 20th-order Butterworth at
//         20 kHz (scaled with the base rate); no block delay, a 1024-sample
//         tail.
// One oversampler serves a plug-in; every processed channel of every bus has
// its own KOversamplerChannel. Not thread-safe: the owner configures it under
// its state lock and processes under the same lock held shared.
#include "dsp/simd/filters/KBiquadFilter.h"
#include "dsp/spectral/KFFTConvolution.h"
#include "plugin/oversampling/KOversamplerChannel.h"

#include <cstdint>

// The sizes of the HQ design at one base rate and factor.
struct KOversamplerFirSize {
    int32_t nominalLength;  // N0 = factor x rate / 187.5, rounded
    int32_t powerLength;    // L: the power of two nearest to N0 (ties to the smaller)
    int32_t taps;           // N: L made odd
    int32_t fftSize;        // F: the block convolver's transform size
};

class KOversampler {
public:
    static constexpr int32_t kSectionCount = KOversamplerChannel::kSectionCount;
    static constexpr double kStopBandAttenuation = 170.0;
    static constexpr int32_t kIirTail = 1024;

    // Factor 1, base rate 0, HQ off; designs nothing yet.
    KOversampler();
    KOversampler(const KOversampler&) = delete;
    KOversampler& operator=(const KOversampler&) = delete;

    // Stores the three values and redesigns; false (nothing changed) when the
    // rate differs by less than 1e-10 and factor and form are the same.
    bool Configure(double baseRate, int32_t factor, bool hq);
    // Designs the filters of the current form; nothing for a factor below 2.
    void Design();

    // Host-rate samples of delay the conversion adds (0 below factor 2 and in
    // the IIR form): ((N + F) rounded down to even) / factor.
    int32_t GetLatency() const;
    // Host-rate samples the conversion keeps ringing: 0 below factor 2,
    // N / factor in HQ form, 1024 in IIR form.
    int32_t GetTail() const;

    // Back to a fresh state; nothing below factor 2.
    void ResetChannel(KOversamplerChannel& channel) const;
    // Runs n host-rate samples of silence through both filters of a fresh
    // channel, so that the buffers and the convolution FIFOs have their room
    // for blocks of up to n samples before the audio thread needs them. The
    // channel stays equivalent to a fresh one.
    void PrepareChannel(KOversamplerChannel& channel, int32_t n);

    // Zero-stuffs n samples (gain = factor) into the channel's up-sampled
    // input and low-pass filters it. The high-rate output (n x factor
    // samples) keeps what it holds: the caller's DSP writes all of it, as it
    // writes a host's buffers without oversampling, and clearing it first
    // cost a pass over it in every block. A null input leaves both buffers
    // cleared (the filter state does not advance).
    void Upsample(KOversamplerChannel& channel, const float* input, int32_t n);
    // Only clears the high-rate output to n x factor samples.
    void PrepareOutput(KOversamplerChannel& channel, int32_t n);
    // Low-pass filters the channel's high-rate output in place and takes
    // every factor-th sample into output[0 .. n) (replacing, or adding with
    // `add`).
    void Downsample(KOversamplerChannel& channel, float* output, int32_t n, bool add);

    // The HQ sizes for a base rate and factor.
    static KOversamplerFirSize FirSize(double baseRate, int32_t factor);
    // The Q of IIR section j (0-based) of the 20th-order Butterworth.
    static double ButterworthQ(int32_t j);

    double GetBaseRate() const { return baseRate_; }
    int32_t GetFactor() const { return factor_; }
    bool IsHQ() const { return hq_; }
    int32_t GetFirLength() const { return convolution_.ImpulseResponse().Count(); }
    int32_t GetFFTSize() const { return convolution_.GetFFTSize(); }
    const float* GetFirTaps() const { return convolution_.ImpulseResponse().Data(); }
    const KBiquadFilter& Section(int32_t j) const { return sections_[j]; }
    // First high-rate sample of each group of factor that Downsample keeps.
    int32_t GetDecimationPhase() const { return decimationPhase_; }

private:
    void DesignFir();
    void DesignIir();
    // High-rate samples of delay of up- plus down-filter in HQ form.
    int32_t HighRateDelay() const;
    // Whether both filters run the convolution's short transforms (the
    // up-filter reading the stuffed samples alone, the down-filter handing
    // out the kept samples itself).
    bool RunsShortTransforms() const;

    KFFTConvolution convolution_;
    KBiquadFilter sections_[kSectionCount];
    double baseRate_ = 0.0;
    int32_t factor_ = 1;
    bool hq_ = false;
    bool filterOnDownsampling_ = true;
    int32_t decimationPhase_ = 0;
};

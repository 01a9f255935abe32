#pragma once
// The per-channel state of the plug-in's oversampler: the running state of
// the up- and down-sampling filters (FFT convolution for the linear-phase
// form, ten biquad sections for the IIR form) and the two high-rate buffers
// the plug-in's DSP reads and writes between Upsample and Downsample.
#include "dsp/simd/filters/KBiquadFilter.h"
#include "dsp/spectral/KFFTConvolutionState.h"
#include "dsp/support/KFloatArray.h"

#include <cstdint>

class KOversamplerChannel {
public:
    static constexpr int32_t kSectionCount = 10;

    KOversamplerChannel() = default;
    KOversamplerChannel(const KOversamplerChannel&) = delete;
    KOversamplerChannel& operator=(const KOversamplerChannel&) = delete;

    // The up-sampled input and the high-rate output of the current block
    // (Length() samples each; valid until the next Upsample or PrepareOutput).
    float* UpsampledInput() { return input_.Data(); }
    float* OversampledOutput() { return output_.Data(); }
    int32_t Length() const { return length_; }

private:
    friend class KOversampler;

    // Makes both buffers hold n samples; storage only grows.
    void SetLength(int32_t n) {
        input_.GrowTo(n);
        output_.GrowTo(n);
        length_ = n;
    }

    KFFTConvolutionState upConvolution_;
    KFFTConvolutionState downConvolution_;
    double upIir_[kSectionCount * kBiquadStateSize] = {};
    double downIir_[kSectionCount * kBiquadStateSize] = {};
    KFloatArray input_;
    KFloatArray output_;
    int32_t length_ = 0;
};

#include "dsp/spectral/splitter/KSpectralSplitter.h"

#include "core/errors/KException.h"
#include "core/math/KDecibels.h"
#include "core/memory/KPooledBuffer.h"
#include "dsp/simd/vector/SampleKernels.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "dsp/support/KDspArray.h"
#include "platform/vector/KVec.h"
#include "platform/vector/KVecComplex.h"

#include <algorithm>
#include <cmath>

namespace {

void CopyInto(KSmallArray<double, 8>& target, const KSmallArray<double, 8>& source) {
    DspSetCount(target, source.Count());
    for (int32_t i = 0; i < source.Count(); ++i) { target[i] = source.Data()[i]; }
}

}  // namespace

KSpectralSplitter::KSpectralSplitter() = default;

KSpectralSplitter::~KSpectralSplitter() = default;

void KSpectralSplitter::Configure(KSpectralSplitterSettings& settings) {
    const int32_t n = settings.frameSize;
    const int32_t bands = settings.bands;
    if (settings.mode != KSpectralSplitterSettings::kLevel && settings.mode != KSpectralSplitterSettings::kTransient) {
        throw KException("Unknown spectral splitter mode.", KException::InvalidArgument);
    }
    if (settings.channels < 0 || bands < 0 || settings.boundaries.Count() < bands - 1) {
        throw KException("Invalid spectral splitter bands.", KException::InvalidArgument);
    }
    if (n < 0 || (n & (n - 1)) != 0) {
        throw KException("FFT frame size must be a power of two.", KException::InvalidArgument);
    }

    settingsOverlap_ = settings.overlap;
    mode_ = settings.mode;
    settingsChannels_ = settings.channels;
    settingsStride_ = settings.stride;
    settingsFrameSize_ = n;
    settingsBands_ = bands;
    sampleRate_ = settings.sampleRate;
    CopyInto(boundaries_, settings.boundaries);
    settingsSteepness_ = settings.steepness;
    tilt_ = settings.tilt;
    smoothing_ = settings.smoothing;
    averagingTime_ = settings.averagingTime;
    releaseTime_ = settings.releaseTime;

    settings.stride = std::max(settings.channels, settings.stride);
    SetInputGroups(1);
    SetOutputGroups(bands);
    SetChannels(settings.channels);
    SetStride(settings.stride);
    SetFrameSize(n);
    SetOverlap(settings.overlap);
    KFFTProcessor::Setup();

    SetBandEdges(bands, boundaries_.Data(), settings.steepness);

    if (mode_ == KSpectralSplitterSettings::kTransient) {
        const int32_t c = settings.channels;
        detectors_.SetCount(c);
        const int32_t bins = n / 2;
        if (n < 2) {
            for (int32_t ch = 0; ch < c; ++ch) { detectors_[ch].SetCount(bins, true); }
        } else {
            const double frameRate = sampleRate_ / (n - GetOverlapSamples());
            for (int32_t ch = 0; ch < c; ++ch) {
                KTransientDetectorList& list = detectors_[ch];
                list.SetCount(bins, true);
                for (int32_t k = 0; k < bins; ++k) { list[k].Configure(averagingTime_, releaseTime_, frameRate); }
            }
        }
    }

    // Leave a work area of the spectrum hook's size in the pool, so the first
    // block takes it without a heap call.
    if (n >= 2) { KPooledBufferHolder warm(2 * n * static_cast<int32_t>(sizeof(float))); }
}

void KSpectralSplitter::SetBandEdges(int32_t bandCount, const double* boundaries, double steepness) {
    bandCount_ = bandCount > 0 ? bandCount : 0;
    const double magnitude = std::fabs(steepness);
    // NaN fails the comparison and gets the floor too.
    steepness_ = magnitude >= kMinimumSteepness ? magnitude : kMinimumSteepness;
    DspSetCount(upperEdges_, bandCount_);
    DspSetCount(lowerEdges_, bandCount_);
    DspZero(upperEdges_);
    DspZero(lowerEdges_);
    if (bandCount_ >= 2) {
        const double half = 6.0 / steepness_;
        for (int32_t i = 0; i < bandCount_ - 1; ++i) {
            upperEdges_[i] = boundaries[i] + half;
            lowerEdges_[i] = boundaries[i] - half;
        }
    }
}

double KSpectralSplitter::BandGainDb(int32_t band, double e) const {
    const int32_t k = bandCount_ - 1;
    const double s = steepness_;
    const double* up = upperEdges_.Data();
    const double* lo = lowerEdges_.Data();
    double gain = 0.0;
    // Boundaries below the band pull the gain down for measures under their
    // upper edge, boundaries above it for measures over their lower edge.
    for (int32_t i = 0; i < band && i < k; ++i) { gain += std::min(s * (e - up[i]), 0.0); }
    for (int32_t i = std::max(band, 0); i < k; ++i) { gain += std::min(s * (lo[i] - e), 0.0); }
    return gain;
}

void KSpectralSplitter::Reset() {
    KFFTProcessor::Reset();
    for (int32_t c = 0; c < detectors_.Count(); ++c) {
        KTransientDetectorList& list = detectors_[c];
        for (int32_t k = 0; k < list.Count(); ++k) { list[k].Reset(); }
    }
}

void KSpectralSplitter::Process(int32_t band, const float* const* inputs, float* const* outputs, int32_t count) {
    if (count <= 0) { return; }
    const int32_t c = GetChannels();
    if (band == 0) {
        bandBuffers_.Layout(bandCount_, c, GetStride(), count);
        KFFTProcessor::Process(inputs, bandBuffers_.Table(), count);
    }
    const bool valid = band >= 0 && band < bandCount_ && band < bandBuffers_.GetBands() &&
                       count <= bandBuffers_.GetBlockSize() && c <= bandBuffers_.GetChannels();
    for (int32_t ch = 0; ch < c; ++ch) {
        if (outputs[ch] == nullptr) { continue; }
        if (valid) {
            KVec::Copy(bandBuffers_.Buffer(band, ch), outputs[ch], count);
        } else {
            KVec::Zero(outputs[ch], count);
        }
    }
}

void KSpectralSplitter::ProcessSpectrum(float* const* inputSpectra, float* const* outputSpectra, int32_t n) {
    const int32_t o = n / 2;
    if (o < 1) { return; }
    KPooledBufferHolder block(2 * n * static_cast<int32_t>(sizeof(float)));
    float* magnitude = block.As<float>();
    float* phase = magnitude + o;
    float* measure = phase + o;
    float* gain = measure + o;
    const int32_t stride = GetStride();
    const bool transient = mode_ == KSpectralSplitterSettings::kTransient;
    const float levelScale = static_cast<float>(std::sqrt(1.0 / n));

    for (int32_t c = 0; c < GetChannels(); ++c) {
        const float* spectrum = inputSpectra[c];
        KVec::Magnitude(spectrum, magnitude, o);
        KVec::Phase(spectrum, phase, o);
        KVec::MulC(magnitude, levelScale, measure, o);
        if (std::fabs(tilt_) >= 1e-10) { SimdKernels::DbGainRamp(measure, measure, o, tilt_, sampleRate_); }
        if (smoothing_ >= 1) {
            SimdKernels::VectorF32_40(gain, measure, o, smoothing_, 1);
            KVec::Copy(gain, measure, o);
        }
        if (transient && c < detectors_.Count()) {
            KTransientDetectorList& list = detectors_[c];
            const int32_t bins = std::min(o, list.Count());
            for (int32_t k = 0; k < bins; ++k) { measure[k] = list[k].Process(measure[k]); }
        }
        KVec::ThresholdLTInPlace(1e-15f, measure, o);
        KVec::LnInPlace(measure, o);
        KVec::MulCInPlace(kDecibelsPerNeperF, measure, o);

        for (int32_t b = 0; b < bandCount_; ++b) {
            float* out = outputSpectra[b * stride + c];
            if (out == nullptr) { continue; }
            for (int32_t k = 0; k < o; ++k) { gain[k] = static_cast<float>(BandGainDb(b, measure[k])); }
            KVec::MulCInPlace(kNeperPerDecibelF, gain, o);
            KVec::ExpInPlace(gain, o);
            KVec::Mul(gain, magnitude, gain, o);
            KVec::PolarToCartesian(gain, phase, out, o);
        }
    }
}

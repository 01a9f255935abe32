#include "plugin/oversampling/KOversampler.h"

#include "dsp/simd/filters/IirSectionKernels.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "dsp/spectral/frames/KSampleFifo.h"
#include "platform/vector/KVec.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include <immintrin.h>

namespace {

constexpr int32_t kLowPassType = 4;
// N0 = factor x rate / 187.5: about 5.3 ms of the high rate.
constexpr double kLengthPerHighRateSample = 0.005333333333333333;
constexpr double kFirCutoffOfBaseRate = 0.49;
constexpr double kIirCutoffAt44100 = 20000.0 / 44100.0;

// buffer[i x K] = input[i] x gain with the K - 1 places after each sample
// zero, written in one pass: the stuffed samples land where a cleared buffer
// would be overwritten anyway. Whole vectors: for K = 2 four samples
// interleaved with zeros, for K of four or more one sample and three zeros
// and then whole zero vectors; the products are the scalar ones.
template <int32_t K>
void StuffZeros(const float* input, float gain, float* buffer, int32_t n) {
    const __m128 zero = _mm_setzero_ps();
    int32_t i = 0;
    if constexpr (K == 2) {
        const __m128 g = _mm_set1_ps(gain);
        for (; i + 4 <= n; i += 4) {
            const __m128 v = _mm_mul_ps(_mm_loadu_ps(input + i), g);
            float* group = buffer + static_cast<std::ptrdiff_t>(i) * K;
            _mm_storeu_ps(group, _mm_unpacklo_ps(v, zero));
            _mm_storeu_ps(group + 4, _mm_unpackhi_ps(v, zero));
        }
    } else if constexpr (K % 4 == 0) {
        for (; i < n; ++i) {
            float* group = buffer + static_cast<std::ptrdiff_t>(i) * K;
            _mm_storeu_ps(group, _mm_set_ss(input[i] * gain));
            for (int32_t j = 4; j < K; j += 4) { _mm_storeu_ps(group + j, zero); }
        }
    }
    for (; i < n; ++i) {
        float* group = buffer + static_cast<std::ptrdiff_t>(i) * K;
        group[0] = input[i] * gain;
        for (int32_t j = 1; j < K; ++j) { group[j] = 0.0f; }
    }
}

}  // namespace

KOversampler::KOversampler() {
    convolution_.TaperWindow().SetKaiserAttenuation(kStopBandAttenuation);
    Design();
}

bool KOversampler::Configure(double baseRate, int32_t factor, bool hq) {
    if (std::fabs(baseRate - baseRate_) < 1e-10 && factor == factor_ && hq == hq_) { return false; }
    baseRate_ = baseRate;
    factor_ = factor;
    hq_ = hq;
    Design();
    return true;
}

KOversamplerFirSize KOversampler::FirSize(double baseRate, int32_t factor) {
    KOversamplerFirSize size{};
    size.nominalLength = static_cast<int32_t>(std::nearbyint(factor * baseRate * kLengthPerHighRateSample));
    const int32_t n0 = size.nominalLength;
    if (n0 < 3) {
        size.powerLength = n0 < 0 ? 0 : n0;
    } else {
        int32_t p = 1;
        while (p < n0) { p *= 2; }
        size.powerLength = std::abs(p - n0) < std::abs(p / 2 - n0) ? p : p / 2;
    }
    size.taps = size.powerLength | 1;
    // The block convolver's rule: the power of two at or above 2N - 2, at least 2.
    int32_t f = 2;
    while (f < 2 * size.taps - 2) { f *= 2; }
    size.fftSize = f;
    return size;
}

double KOversampler::ButterworthQ(int32_t j) {
    return 1.0 / (2.0 * std::sin((2.0 * (j + 1) - 1.0) * std::numbers::pi / 40.0));
}

void KOversampler::Design() {
    decimationPhase_ = 0;
    if (factor_ < 2) { return; }
    if (hq_) {
        DesignFir();
    } else {
        DesignIir();
    }
}

void KOversampler::DesignIir() {
    const double cutoff = baseRate_ * kIirCutoffAt44100;
    const double rate = factor_ * baseRate_;
    for (int32_t j = 0; j < kSectionCount; ++j) {
        sections_[j].Design(kLowPassType, 0.0, cutoff, rate, ButterworthQ(j));
    }
}

void KOversampler::DesignFir() {
    const KOversamplerFirSize size = FirSize(baseRate_, factor_);
    const int32_t n = size.taps;
    const double highRate = factor_ * baseRate_;
    const double cutoff = kFirCutoffOfBaseRate * baseRate_;
    const int32_t centre = (n - 1) / 2;

    std::vector<double> taps(static_cast<std::size_t>(n));
    taps[centre] = 2.0 * cutoff / highRate;
    for (int32_t m = 1; m <= centre; ++m) {
        const double v = std::sin(2.0 * std::numbers::pi * cutoff * m / highRate) / (std::numbers::pi * m);
        taps[centre - m] = v;
        taps[centre + m] = v;
    }
    // The window object builds the periodic Kaiser form (centre at size / 2).
    // Generated over N - 1 samples its centre falls on the filter's middle
    // tap, and the last tap takes the first sample's value: the symmetric
    // window of N taps, which keeps the filter exactly linear-phase.
    SignalWindow& window = convolution_.TaperWindow();
    window.SetKaiserAttenuation(kStopBandAttenuation);
    if (n > 1) {
        window.Generate(n - 1, SignalWindow::kKaiser, false);
        const float* w = window.Samples();
        for (int32_t i = 0; i < n - 1; ++i) { taps[i] *= w[i]; }
        taps[n - 1] *= w[0];
    }
    KFloatArray& response = convolution_.ImpulseResponse();
    response.SetCount(n);
    for (int32_t i = 0; i < n; ++i) { response.Data()[i] = static_cast<float>(taps[i]); }
    convolution_.SetDesignLength(n);
    convolution_.PrepareSpectrum();
    // Up- and down-filter delay the high-rate signal by D = N - 1 + F samples
    // together. Decimating from phase D mod factor makes the host-rate delay
    // exactly D / factor (rounded down), also when the factor does not divide D.
    decimationPhase_ = HighRateDelay() % factor_;
    // The up-filter sees only every factor-th sample non-zero and the
    // down-filter's result is only read at every factor-th: both filters run
    // the convolution's short transforms there. They keep the samples at
    // multiples of the factor, so only a decimation phase of 0 can use them.
    convolution_.PrepareMultirate(decimationPhase_ == 0 ? factor_ : 1);
}

bool KOversampler::RunsShortTransforms() const {
    return hq_ && factor_ >= 2 && convolution_.GetMultirateFactor() == factor_;
}

int32_t KOversampler::HighRateDelay() const { return (GetFirLength() + convolution_.GetFFTSize()) & ~1; }

int32_t KOversampler::GetLatency() const {
    if (factor_ < 2 || !hq_) { return 0; }
    return HighRateDelay() / factor_;
}

int32_t KOversampler::GetTail() const {
    if (factor_ < 2) { return 0; }
    if (hq_) { return GetFirLength() / factor_; }
    return kIirTail;
}

void KOversampler::ResetChannel(KOversamplerChannel& channel) const {
    if (factor_ < 2) { return; }
    if (hq_) {
        channel.upConvolution_.Reset();
        channel.downConvolution_.Reset();
    } else {
        KVec::Zero(channel.upIir_, kSectionCount * kBiquadStateSize);
        KVec::Zero(channel.downIir_, kSectionCount * kBiquadStateSize);
    }
}

void KOversampler::PrepareChannel(KOversamplerChannel& channel, int32_t n) {
    if (factor_ < 2 || n <= 0) { return; }
    const int32_t high = n * factor_;
    channel.SetLength(high);
    if (hq_) {
        // Each state's own transform work areas, so that a block takes
        // nothing from the shared pool; two of them let whole blocks go from
        // the channel's buffer through the transform and back without the
        // convolution's queues.
        channel.upConvolution_.work.GrowTo(2 * convolution_.GetFFTSize());
        channel.downConvolution_.work.GrowTo(2 * convolution_.GetFFTSize());
        // Silence through a fresh convolution leaves it equivalent to a fresh
        // one (its delay line holds zeros either way), with its overlap and
        // work area in place.
        float* buffer = channel.input_.Data();
        if (RunsShortTransforms()) {
            // n zeros as the up-filter's non-zero samples, read from the
            // output buffer's start, which the filter does not write.
            KVec::Zero(channel.output_.Data(), n);
            convolution_.ProcessStuffedSamples(channel.upConvolution_, channel.output_.Data(), 1.0f, buffer, high);
        } else {
            KVec::Zero(buffer, high);
            convolution_.ProcessZeroStuffed(channel.upConvolution_, buffer, buffer, high);
        }
        KVec::Zero(buffer, high);
        if (RunsShortTransforms()) {
            convolution_.ProcessDecimated(channel.downConvolution_, buffer, buffer, high);
        } else {
            convolution_.Process(channel.downConvolution_, buffer, buffer, high);
        }
        // A FIFO ring of at least 2 (n + B) never grows again for pushes of up
        // to n samples while it holds at most B + n: the write always fits
        // after the data or before it. Pushing and taking back that many
        // zeros grows it now; the FIFOs hold zeros only, so nothing changes.
        const int32_t room = 2 * (high + convolution_.GetBlockSize());
        for (KSampleFifo* fifo : {&channel.upConvolution_.input, &channel.upConvolution_.output,
                                  &channel.downConvolution_.input, &channel.downConvolution_.output}) {
            fifo->PushValue(0.0f, room);
            for (int32_t left = room; left > 0; left -= high) { fifo->Pop(buffer, left < high ? left : high); }
        }
    }
    KVec::Zero(channel.input_.Data(), high);
    KVec::Zero(channel.output_.Data(), high);
}

void KOversampler::Upsample(KOversamplerChannel& channel, const float* input, int32_t n) {
    if (n <= 0) { return; }
    const int32_t k = factor_;
    const int32_t high = n * k;
    channel.SetLength(high);
    float* buffer = channel.input_.Data();
    if (input == nullptr) {
        KVec::Zero(buffer, high);
        KVec::Zero(channel.output_.Data(), high);
        return;
    }
    const float gain = static_cast<float>(k);
    if (RunsShortTransforms()) {
        // The short transforms read only the stuffed samples: the filter
        // takes them from the input as they are, with the gain.
        convolution_.ProcessStuffedSamples(channel.upConvolution_, input, gain, buffer, high);
        return;
    }
    switch (k) {
    case 2: StuffZeros<2>(input, gain, buffer, n); break;
    case 4: StuffZeros<4>(input, gain, buffer, n); break;
    case 8: StuffZeros<8>(input, gain, buffer, n); break;
    default:
        KVec::Zero(buffer, high);
        for (int32_t i = 0; i < n; ++i) { buffer[i * k] = input[i] * gain; }
        break;
    }
    if (k >= 2) {
        if (hq_) {
            convolution_.ProcessZeroStuffed(channel.upConvolution_, buffer, buffer, high);
        } else {
            SimdKernels::IirSection09(sections_, channel.upIir_, kSectionCount, buffer, buffer, high, 0);
        }
    }
}

void KOversampler::PrepareOutput(KOversamplerChannel& channel, int32_t n) {
    if (n <= 0) { return; }
    channel.SetLength(n * factor_);
    KVec::Zero(channel.output_.Data(), channel.length_);
}

void KOversampler::Downsample(KOversamplerChannel& channel, float* output, int32_t n, bool add) {
    if (n <= 0) { return; }
    const int32_t k = factor_;
    const int32_t high = n * k;
    // A caller that skipped Upsample for this length gets a silent block.
    if (channel.length_ < high) {
        channel.SetLength(high);
        KVec::Zero(channel.output_.Data(), high);
    }
    float* buffer = channel.output_.Data();
    if (RunsShortTransforms()) {
        // The kept samples come out of the convolution at the host rate.
        if (add) {
            convolution_.ProcessDecimated(channel.downConvolution_, buffer, buffer, high);
            SimdKernels::VectorF32_09(output, buffer, n, 1);
        } else {
            convolution_.ProcessDecimated(channel.downConvolution_, buffer, output, high);
        }
        return;
    }
    if (k >= 2) {
        if (hq_) {
            convolution_.Process(channel.downConvolution_, buffer, buffer, high);
        } else if (filterOnDownsampling_) {
            SimdKernels::IirSection09(sections_, channel.downIir_, kSectionCount, buffer, buffer, high, 0);
        }
    }
    const float* from = buffer + decimationPhase_;
    if (add) {
        SimdKernels::VectorF32_09(output, from, n, k);
    } else {
        SimdKernels::VectorF32_08(output, from, n, k);
    }
}

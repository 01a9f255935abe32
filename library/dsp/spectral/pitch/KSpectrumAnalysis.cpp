#include "dsp/spectral/pitch/KSpectrumAnalysis.h"

#include "core/errors/KException.h"
#include "core/memory/KPooledBuffer.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "dsp/spectral/frames/KFrameGeometry.h"
#include "platform/vector/KVec.h"
#include "platform/vector/KVecComplex.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Most entries ConfirmPitch collects: the fundamental and 255 harmonics.
constexpr int32_t kMaxHarmonicEntries = 256;
// Largest frame EstimatePeriod accepts (its transform is twice as long).
constexpr int32_t kMaxPeriodFrame = 1 << 24;

inline int32_t ClampBin(int32_t bin, int32_t lower, int32_t upper) {
    return bin < lower ? lower : (bin > upper ? upper : bin);
}

// Index of the first largest value of values[from ... to - 1], or -1 for an
// empty range.
inline int32_t FirstLargest(const float* values, int32_t from, int32_t to) {
    if (to <= from) { return -1; }
    int32_t index = -1;
    KVec::MaxIndex(values + from, to - from, &index);
    return from + index;
}

}  // namespace

KSpectrumAnalysis::KSpectrumAnalysis() { transform_.SetDivideFlag(true); }

KSpectrumAnalysis::~KSpectrumAnalysis() = default;

void KSpectrumAnalysis::Setup(double overlap, double sampleRate, int32_t size) {
    if (size < 0) { throw KException("Invalid spectrum analysis size.", KException::InvalidArgument); }
    overlap_ = overlap;
    sampleRate_ = sampleRate;
    size_ = size;
    overlapSamples_ = FrameOverlapSamples(size, overlap);
    overlapRatio_ = size > 0 ? static_cast<double>(overlapSamples_) / size : 0.0;
    hopRatio_ = 1.0 - overlap;
    const int32_t hop = size - overlapSamples_;
    phaseAdvance_ = size > 0 ? kTwoPi * hop / size : 0.0;
    binWidth_ = size > 0 ? sampleRate / size : 0.0;
    binPeriod_ = sampleRate != 0.0 ? size / sampleRate : 0.0;

    const int32_t half = Half();
    magnitudes_.SetCount(half);
    phases_.SetCount(half);
    work_.SetCount(half);
    DspSetCount(frequencies_, half);
    DspSetCount(previousPhases_, half);
    DspZero(previousPhases_);

    peakBin_ = -1;
    detectedBin_ = -1;
    detectedFrequency_ = -1.0;
    candidate_ = 0.0;
    countdown_ = 0;
    UpdateFrameCount();
    UpdateSmoothing();
    UpdateBinRange();
}

double KSpectrumAnalysis::UpdateFrameCount() {
    if (sampleRate_ >= 1.0 && size_ != 0) {
        const double frames = std::nearbyint(sampleRate_ * holdTime_ / (size_ - overlapSamples_));
        // A hold time that is negative, NaN or absurdly long must not reach
        // an out-of-range conversion.
        stableFrames_ = frames > 0.0 ? (frames < 1e9 ? static_cast<int32_t>(frames) : 1000000000) : 0;
    }
    return sampleRate_;
}

void KSpectrumAnalysis::UpdateSmoothing() {
    if (!(sampleRate_ >= 1.0)) { return; }
    const double s = smoothing_;
    if (s + 1e-10 < 1.0) {
        slew_ = (size_ - overlapSamples_) * (20.0 * s * s * s * s + 0.01) / sampleRate_;
        if (stableFrames_ > 0) { slew_ *= stableFrames_; }
        slewOn_ = true;
    } else {
        slewOn_ = false;
    }
}

void KSpectrumAnalysis::UpdateBinRange() {
    if (!(sampleRate_ >= 1.0)) { return; }
    const int32_t h = Half() - 1;
    const double low = std::floor(minimumFrequency_ * size_ / sampleRate_);
    int32_t first = 0;
    if (low >= 1.0) { first = low < h ? static_cast<int32_t>(low) : h; }
    if (first < 1) { first = 0; }
    const double high = std::ceil(size_ * maximumFrequency_ / sampleRate_);
    int32_t last = h;
    if (high < h) { last = high > first ? static_cast<int32_t>(high) : first; }
    firstBin_ = first;
    lastBin_ = last > first ? last : first;
}

void KSpectrumAnalysis::AnalyzeSpectrum(const float* spectrum, int32_t from, int32_t to) {
    const int32_t half = Half();
    if (half < 1) { return; }
    float* phase = phases_.Data();
    float* magnitude = magnitudes_.Data();
    double* frequency = frequencies_.Data();
    double* previous = previousPhases_.Data();

    KVec::Phase(spectrum, phase, half);
    const int32_t end = std::min(to, half);
    for (int32_t k = std::max(from, 0); k < end; ++k) {
        const double phi = phase[k];
        double d = phi - (previous[k] + k * phaseAdvance_);
        previous[k] = phi;
        // Into (-pi, pi]: remove whole turns, rounding the half turns up.
        const double n = std::trunc(std::fabs(d) / std::numbers::pi);
        const double turns = kTwoPi * std::floor((n + 1.0) / 2.0);
        d = d > 0.0 ? d - turns : d + turns;
        frequency[k] = (k + d / phaseAdvance_) * binWidth_;
    }

    KVec::Magnitude(spectrum, magnitude, half);
    int32_t index = 0;
    maximum_ = KVec::MaxIndex(magnitude, half, &index);

    const int32_t rounds = std::min(octaveProducts_, 31);
    if (rounds < 1) { return; }
    float* work = work_.Data();
    for (int32_t i = 1; i <= rounds; ++i) {
        const int32_t o = half >> i;
        for (int32_t k = 0; k < o; ++k) { work[k] = (magnitude[2 * k] + magnitude[2 * k + 1]) * magnitude[k]; }
        const float m = KVec::MaxIndex(work, o, &index);
        const float scale = maximum_ / std::max(m, 1e-10f);
        for (int32_t k = 0; k < o; ++k) { magnitude[k] = work[k] * scale; }
    }
    const int32_t kept = half >> rounds;
    KVec::Zero(magnitude + kept, half - kept);
}

int32_t KSpectrumAnalysis::EstimatePeriod(int32_t count, const float* samples, int32_t* outBin, KFFT& transform) {
    if (count < 1 || count > kMaxPeriodFrame) {
        *outBin = -1;
        return -1;
    }
    int32_t m = 2;
    if (count > 1) {
        while (m < 2 * count) { m *= 2; }
    }
    KPooledBufferHolder block(m * static_cast<int32_t>(sizeof(float)));
    float* r = block.As<float>();
    KVec::Copy(samples, r, count);
    KVec::Zero(r + count, m - count);
    if (!transform.SetSize(m)) {
        *outBin = -1;
        return -1;
    }
    transform.Forward(r);
    // The power spectrum: the two real bins squared, every pair times its
    // own conjugate.
    r[0] *= r[0];
    r[1] *= r[1];
    SimdKernels::VectorF32_25(r + 2, r + 2, r + 2, m / 2 - 1);
    transform.Inverse(r);
    const float scale = transform.GetScale();
    if (std::fabs(scale - 1.0f) >= 1e-10f) { KVec::MulCInPlace(scale, r, m); }

    if (!(r[0] > 1e-5f)) {
        *outBin = -1;
        return -1;
    }
    int32_t i = 1;
    while (i < count && !(r[i] < 0.0f)) { ++i; }
    while (i < count && !(r[i] > 0.0f)) { ++i; }
    const int32_t s = std::max(3, i);
    int32_t j = -1;
    if (s < count) {
        int32_t minimumAt = 0;
        int32_t maximumAt = 0;
        const float minimum = KVec::MinIndex(r + s, count - s, &minimumAt);
        const float maximum = KVec::MaxIndex(r + s, count - s, &maximumAt);
        j = std::fabs(minimum) < std::fabs(maximum) ? maximumAt : minimumAt;
    }
    const int32_t period = s + j;
    *outBin = count / period;
    return period;
}

int32_t KSpectrumAnalysis::WalkUphill(int32_t i, int32_t from, int32_t h) const {
    const float* s = magnitudes_.Data();
    while (i < h) {
        if (s[i - 1] >= s[i + 1]) {
            if (s[i - 1] <= s[i]) { break; }
            --i;
            if (i <= from) { break; }
        } else {
            if (s[i] >= s[i + 1]) { break; }
            ++i;
        }
    }
    return i;
}

int32_t KSpectrumAnalysis::FollowPeak(int32_t from, int32_t to) {
    const int32_t half = Half();
    if (half < 1) { return -1; }
    from = ClampBin(from, 0, half - 1);
    const int32_t h = std::max(from, std::min(to, half - 1));
    const float* s = magnitudes_.Data();
    int32_t i = peakBin_;
    if (from < i && i < h) { i = WalkUphill(i, from, h); }
    int32_t d = ClampBin(i, from, h);
    if (d < magnitudes_.Count() / 2 && frequencies_[d] >= 500.0 && s[d] < 0.0316f * s[2 * d]) {
        // The double bin is more than 30 dB stronger: follow the octave.
        int32_t j = 2 * d;
        if (from < j && j < h) { j = WalkUphill(j, from, h); }
        d = ClampBin(j, from, h);
    }
    peakBin_ = d;
    return d;
}

int32_t KSpectrumAnalysis::FindHarmonicPeak() {
    const int32_t half = Half();
    const float* s = magnitudes_.Data();
    float* w = work_.Data();
    if (size_ < 2 || half < 1) { return -1; }
    KVec::Copy(s, w, half);
    int32_t index = 0;
    if (KVec::MaxIndex(w, half, &index) < 1.0f) { return -1; }
    const int32_t first = firstBin_;
    const int32_t last = lastBin_;
    const int32_t p = last > first ? FirstLargest(w, first, last) : first - 1;
    int32_t c = first;
    if (p > first) {
        const float t = 0.01f * w[p];
        // Something within 40 dB below the peak, below it in frequency.
        const int32_t below = FirstLargest(w, first, p - 1);
        if (below >= 0 && w[below] >= t) {
            KVec::Copy(s, w, half);
            c = p;
            for (int32_t k = p - 1; k >= first; --k) {
                if (w[k] < t) {
                    w[k] = 0.0f;
                } else {
                    c = k;
                }
            }
            for (int32_t k = c; 2 * k < half - 2; ++k) { w[k] = (s[2 * k] + s[2 * k + 1]) * w[k]; }
            int32_t e = c;
            for (; 3 * e < half - 3; ++e) { w[e] = (s[3 * e] + s[3 * e + 1] + s[3 * e + 2]) * w[e]; }
            if (e < half) { KVec::Zero(w + e, half - e); }
        }
    }
    int32_t q = last > c ? FirstLargest(w, c, last) : c - 1;
    int32_t result = -1;
    if (q > first) {
        result = q;
        if (q > 3) {
            const float threshold = 0.1f * w[q];
            auto near = [&](int32_t h) {
                if (w[h] >= threshold) {
                    result = h;
                } else if (w[h + 1] >= threshold) {
                    result = h + 1;
                } else if (w[h - 1] >= threshold) {
                    result = h - 1;
                }
            };
            near(q / 2);
            if (q >= 6) { near(q / 3); }
            if (q >= 8) { near(q / 4); }
        }
    }
    peakBin_ = result;
    return result;
}

void KSpectrumAnalysis::ConfirmPitch(int32_t bin) {
    const int32_t half = Half();
    if (bin < 0 || bin >= half) { return; }
    const float* s = magnitudes_.Data();
    double f = frequencies_[bin];
    if (f >= 1.0 && harmonics_ > 0 && bin > 0) {
        double list[kMaxHarmonicEntries];
        int32_t count = 0;
        list[count++] = f;
        const float m = s[bin];
        int32_t i = 2;
        for (int32_t j = 2 * bin; j < half - 4 && i <= harmonics_ + 1 && count < kMaxHarmonicEntries; j += bin, ++i) {
            const double estimate = frequencies_[j] / i;
            if (s[j] >= 0.1f * m && std::fabs(estimate / f - 1.0) < 0.1) { list[count++] = estimate; }
        }
        if (count >= 3) {
            std::sort(list, list + count);
            f = list[count / 2];
        }
    }
    detectedBin_ = bin;
    if (slewOn_ && detectedFrequency_ >= 1.0) {
        if (f < 1.0) { return; }
        const double reference = std::log10(detectedFrequency_);
        const double limited = std::clamp(std::log10(f), reference - slew_, reference + slew_);
        detectedFrequency_ = std::pow(10.0, limited);
    } else {
        detectedFrequency_ = f;
    }
}

void KSpectrumAnalysis::DetectPitch() {
    const int32_t half = Half();
    if (half < 2 || !(sampleRate_ >= 1.0)) { return; }
    if (levelGate_ > 1e-20 && maximum_ < levelGate_ * half) { return; }
    int32_t b = -1;
    switch (mode_) {
    case kAutomatic: b = followPeak_ ? FollowPeak(firstBin_, lastBin_) : FindHarmonicPeak(); break;
    case kHarmonicSearch: b = FindHarmonicPeak(); break;
    case kLargestBin:
        b = lastBin_ > firstBin_ ? FirstLargest(magnitudes_.Data(), firstBin_, lastBin_) : firstBin_ - 1;
        break;
    default: return;
    }
    if (b <= 0 || b >= half) { return; }
    const double f = frequencies_[b];
    if (!(f >= minimumFrequency_ && f <= maximumFrequency_)) { return; }
    if (stableFrames_ < 1) {
        ConfirmPitch(b);
    } else if (f < 0.8 * candidate_ || f > 1.25 * candidate_) {
        candidate_ = f;
        countdown_ = stableFrames_;
    } else {
        const int32_t before = countdown_--;
        if (before < 2) {
            ConfirmPitch(b);
            countdown_ = stableFrames_;
        }
        candidate_ = f;
    }
}

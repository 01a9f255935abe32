#include "multiband/analyzer/tuners/KPolyTuner.h"

#include <algorithm>
#include <cmath>

#include "multiband/analyzer/tuners/KTuner.h"

namespace {

// A spectral peak that may be a string's harmonic.
struct Candidate {
    double frequency;
    double level;  // relative to the loudest peak
    bool used;
};

// One semitone down and up.
constexpr double kSemitoneDown = 0.943874313;
constexpr double kSemitoneUp = 1.059463094;
constexpr double kLog2E = 1.4426950408889634;
// Below this magnitude of the loudest peak a frame is silence.
constexpr double kSilence = 10.0;

}  // namespace

KPolyTuner::KPolyTuner() {
    SetOverlap(kOverlap);
    UpdateStringFrequencies();
}

KPolyTuner::~KPolyTuner() = default;

void KPolyTuner::UpdateStringFrequencies() {
    const KTunerSettings& s = *settings_;
    for (int32_t i = 0; i < kStrings; ++i) {
        const int32_t note = s.Notes[static_cast<size_t>(i)];
        stringFrequency_[static_cast<size_t>(i)] =
            note < 0 ? -1.0 : s.BaseFrequency * std::exp2((note - 69) * 0.08333333333333333);
    }
}

int32_t KPolyTuner::FrameSizeFor(double rate) {
    return NearestPowerOfTwo(static_cast<int32_t>(std::nearbyint(std::min(rate, 1e7) * 0.3413333333333333)));
}

void KPolyTuner::SetSampleRate(double rate) {
    if (!(rate >= 1.0)) return;
    rate_ = rate;
    const int32_t n = FrameSizeFor(rate);
    KFFTAnalyzer::SetSampleRate(rate);
    if (n != frameSize_) {
        SetFrameSize(n);
        Setup();
    }
    KFFTAnalyzer::Setup();
    KFFTAnalyzer::Reset();
    analysis_.SetMinimumFrequency(20.0);
    analysis_.SetMaximumFrequency(20000.0);
    analysis_.SetOctaveProducts(0);
    analysis_.Setup(kOverlap, rate, frameSize_);
}

void KPolyTuner::OnSpectrum(int32_t n, float* spectrum) {
    if (n != analysis_.GetSize()) return;
    analysis_.AnalyzeSpectrum(spectrum, 1, n / 2);
    Detect(analysis_.Magnitudes().Data(), analysis_.Frequencies().Data(), n / 2);
}

void KPolyTuner::Detect(const float* m, const double* f, int32_t bins) {
    const KTunerSettings& s = *settings_;
    // The index arrays hold 12 harmonics; one is the least a series has.
    const int32_t h = std::clamp(s.HarmonicCount, 1, KTunerSettings::kMaxHarmonics);

    // Peaks: above both neighbours and above the bins two away.
    double loudest = 0.0;
    peakCount_ = 0;
    for (int32_t b = 2; b < bins - 2; ++b) {
        if (m[b - 1] < m[b] && m[b] > m[b + 1] && m[b] > m[b - 2] && m[b] > m[b + 2]) {
            ++peakCount_;
            loudest = std::max(loudest, static_cast<double>(m[b]));
        }
    }
    if (loudest < kSilence) {
        detected_.fill(0);
        return;
    }
    Candidate list[kMaxCandidates];
    int32_t count = 0;
    for (int32_t b = 2; b < bins - 2 && count < kMaxCandidates; ++b) {
        if (!(m[b - 1] < m[b] && m[b] > m[b + 1] && m[b] > m[b - 2] && m[b] > m[b + 2])) continue;
        if (m[b] < s.LevelThreshold * loudest) continue;
        list[count++] = {f[b], std::max(m[b] / loudest, 1e-10), false};
    }
    if (count < h) {
        detected_.fill(0);
        return;
    }

    for (int32_t str = 0; str < kStrings; ++str) {
        const double target = stringFrequency_[static_cast<size_t>(str)];
        if (!(target > 0.0)) continue;
        const int32_t t = str < 3 ? 1 : h;
        const double lo = target * t * kSemitoneDown;
        const double hi = target * t * kSemitoneUp;
        double best = 1.7e308;
        bool found = false;
        int32_t bestIndex[KTunerSettings::kMaxHarmonics];
        for (int32_t pass = 0; pass < 2 && !found; ++pass) {
            for (int32_t j = 0; j < count; ++j) {
                const Candidate& anchor = list[j];
                if (anchor.frequency >= hi) break;
                if ((pass == 0 && anchor.used) || anchor.frequency < lo) continue;
                int32_t index[KTunerSettings::kMaxHarmonics];
                index[t - 1] = j;
                double levelSum = anchor.level;
                double deviationSum = 0.0;
                bool complete = true;
                for (int32_t harmonic = 1; harmonic <= h && complete; ++harmonic) {
                    if (harmonic == t) continue;
                    const double e = harmonic * anchor.frequency / t;
                    int32_t nearest = -1;
                    double distance = 0.0;
                    for (int32_t k = 0; k < count; ++k) {
                        double d = std::fabs(list[k].frequency - e);
                        if (list[k].used) d *= 2.0;
                        if (nearest < 0 || d < distance) {
                            nearest = k;
                            distance = d;
                        }
                        if (list[k].frequency > e) break;
                    }
                    const double d = std::fabs(list[nearest].frequency - e);
                    if (d >= s.MaxHarmonicDeviation * e) {
                        complete = false;
                        break;
                    }
                    index[harmonic - 1] = nearest;
                    deviationSum += d / e;
                    levelSum += list[nearest].level;
                }
                if (complete && levelSum >= h * s.MinAverageLevel && deviationSum < best) {
                    best = deviationSum;
                    std::copy(index, index + h, bestIndex);
                    found = true;
                }
            }
        }
        detected_[static_cast<size_t>(str)] = found ? 1 : 0;
        if (!found) continue;
        double deviations[KTunerSettings::kMaxHarmonics];
        for (int32_t harmonic = 1; harmonic <= h; ++harmonic) {
            const double g = list[bestIndex[harmonic - 1]].frequency / harmonic;
            deviations[harmonic - 1] = std::log(g * (1.0 / target)) * kLog2E * 12.0;
        }
        std::stable_sort(deviations, deviations + h);
        // The upper middle; with one harmonic its only value.
        const double v = deviations[std::min((h + 1) / 2, h - 1)];
        if (std::fabs(v - lastDeviation_[static_cast<size_t>(str)]) < 0.1)
            shownDeviation_[static_cast<size_t>(str)] = v;
        lastDeviation_[static_cast<size_t>(str)] = v;
        for (int32_t harmonic = 0; harmonic < h; ++harmonic) list[bestIndex[harmonic]].used = true;
    }
}

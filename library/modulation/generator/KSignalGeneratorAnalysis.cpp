// The pitch analysis of a generator's analysis sample: one or more detected
// periods averaged into one period of 8192 samples, whose harmonics the
// custom shape can blend in.
#include "modulation/generator/KSignalGenerator.h"

#include "core/locks/KLockGuard.h"
#include "core/memory/KPooledBuffer.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KValueText.h"
#include "dsp/spectral/pitch/KPitchAnalyzer.h"
#include "modulation/generator/PeriodResampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kAnalysisLength = 8192;

// The analyser's frame: about 85 ms of audio, a power of two.
int32_t PitchFrameSize(double rate) {
    const auto z = static_cast<int64_t>(std::nearbyint(rate * 256.0 / 3000.0));
    int64_t q = z;
    if (z >= 3) {
        q = 1;
        while (q < z) q <<= 1;
    }
    return static_cast<int32_t>(std::llabs(q - z) < std::llabs(q / 2 - z) ? q : q / 2);
}

}  // namespace

void KSignalGenerator::AnalyseSamplePitch() {
    KLockGuard hold(lock_, true, true);
    KHarmonicSettings& h = harmonics_;
    const KAudioSample& as = h.analysisSample;
    const int32_t n = as.GetChannelCount() > 0 && as.GetChannel(0) != nullptr ? as.GetLength() : 0;
    if (n < kAnalysisLength) {
        h.statusText = KString("Sample was not loaded or is too short.");
        h.sampleAvailable = 0;
        return;
    }
    const double r = as.GetSampleRate();
    const float* x = as.GetChannel(0);
    int64_t s = static_cast<int64_t>(std::trunc(n * h.samplePosition));
    if (!(std::isfinite(h.samplePosition))) s = 0;
    s = std::max<int64_t>(0, std::min<int64_t>(s, n - 16384));
    const float* p = x + s;
    const auto m = static_cast<int32_t>(n - s);

    auto analyser = std::make_unique<KPitchAnalyzer>();
    analyser->SetOverlap(0.5);
    analyser->Analysis().SetMinimumFrequency(20.0);
    double f = 0.0;
    if (r >= 1.0 && std::isfinite(r)) {
        analyser->SetFrameSize(PitchFrameSize(r));
        analyser->SetSampleRate(r);
        analyser->Setup();
        const auto count = static_cast<int32_t>(std::clamp<int64_t>(
            static_cast<int64_t>(std::nearbyint(r)), kAnalysisLength, m < kAnalysisLength ? kAnalysisLength : m));
        analyser->Process(p, std::min(count, m));
        f = analyser->Analysis().GetDetectedFrequency();
    }
    if (!(f > 10.0) || !std::isfinite(f)) {
        h.statusText = KString("Unable to detect the sample pitch.");
        h.sampleAvailable = 0;
        return;
    }
    const auto P = static_cast<int32_t>(std::min(std::trunc(r / f), static_cast<double>(kPeriod)));

    int32_t zc = m;
    for (int32_t k = 1; k < m; ++k)
        if (p[k - 1] < 0.0f && 0.0f <= p[k]) {
            zc = k;
            break;
        }
    const float V = zc < m ? p[zc] : 0.0f;

    // The accumulator, then the period buffer (large enough for a stretch).
    const int32_t periodFloats = std::max(P, kPeriod);
    KPooledBufferHolder scratch(static_cast<int32_t>(sizeof(float)) * (kPeriod + periodFloats));
    float* acc = scratch.As<float>();
    float* period = acc + kPeriod;
    std::fill(acc, acc + kPeriod, 0.0f);
    double a = h.sampleAveraging;
    int32_t periods = 0;
    int32_t L = 0;
    std::vector<float> longPeriod;
    while (a > 0.1) {
        if (static_cast<int64_t>(zc) + P - 1 >= m) {
            L = P - 2;
            break;
        }
        int32_t j = P;
        bool found = false;
        for (; j <= m - zc; ++j) {
            if (zc + j - 3 < 0) continue;
            if (p[zc + j - 3] < V && V <= p[zc + j - 2]) {
                found = true;
                break;
            }
        }
        if (!found) {
            L = m - zc - 1;
            break;
        }
        L = j - 2;
        // A period shorter than a sample (a pitch above the sample rate)
        // adds nothing and would never move on.
        if (L < 1) break;
        switch (h.detectionMode) {
        case 0:
            if (L <= kPeriod) {
                std::memcpy(period, p + zc, sizeof(float) * static_cast<size_t>(L));
                StretchPeriodLinear(period, L);
            } else {
                // A period found past the expected length: the stretch needs
                // all of it, more than the scratch holds.
                longPeriod.assign(p + zc, p + zc + L);
                StretchPeriodLinear(longPeriod.data(), L);
                std::memcpy(period, longPeriod.data(), sizeof(float) * kPeriod);
            }
            break;
        case 1: ResamplePeriodCubic(p + zc, L, period, static_cast<float>(L - 1 + V) / 8191.0); break;
        default: ResamplePeriodCubic(p + zc, L, period, (r / f) / 8191.0); break;
        }
        const float w = a >= 1.0 ? 1.0f : static_cast<float>(a);
        for (int32_t i = 0; i < kPeriod; ++i) acc[i] += w * period[i];
        zc += L;
        ++periods;
        a -= 1.0;
    }
    float g = 0.0f;
    for (int32_t i = 0; i < kPeriod; ++i) g = std::max(g, std::fabs(acc[i]));
    if (g > 0.0001f)
        for (int32_t i = 0; i < kPeriod; ++i) acc[i] *= 1.0f / g;

    h.periodSample.Setup(1, r, kPeriod, false);
    std::memcpy(h.periodSample.GetChannel(0), acc, sizeof(float) * kPeriod);
    AnalyseSpectrum(acc, h.sampleMagnitudes.data(), h.samplePhases.data());

    KStringFormatter text(
        KString("Sample was analyzed successfully.\nDetected pitch {0} Hz ({4}), length of a period "
                "{1} samples ({2}), analyzed {3}"));
    text.AddDouble(f).AddInteger(L).AddString(FormatTimeMs(L / r)).AddString(FormatTimeMs(L * periods / r));
    text.AddString(FormatFrequencyAsNoteCents(f));
    h.statusText = text.Result();
    h.sampleAvailable = 1;
}

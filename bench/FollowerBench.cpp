// ns per stereo frame of the level detector alone and of detector plus
// follower stage, on host-sized blocks at 48 kHz, each beside a plain scalar
// reference measured in the same run: the same default rules written as one
// per-sample loop with the C library's log and exp (the reference follower
// adds the curve's per-sample gain and a ring-buffer delay).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/dynamics/detector/LevelRunBuilds.h"
#include "dsp/dynamics/follower/KFollowerStage.h"
#include "dsp/dynamics/transfer/TransferCurve.h"
#include "dsp/simd/math/BlockMath.h"
#include "dsp/simd/math/BlockMathBuilds.h"

namespace {

// The processor level whose block math and detector loop run, printed in the
// context header.
[[maybe_unused]] const bool kBuildNamed = [] {
    benchmark::AddCustomContext("block_math_build", BlockMath::CurrentBuild().name);
    benchmark::AddCustomContext("level_runs_build", LevelRuns::CurrentBuild().name);
    return true;
}();

std::vector<float> Signal(int n, double step) {
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(i * step));
    return v;
}

// Runs the measured code and its reference in alternating batches, so that
// both see the same machine load, and reports ns per stereo frame of each and
// their ratio. The benchmark's own time is the measured code's.
template <class Measured, class Reference>
void SideBySide(benchmark::State& state, int64_t frames, Measured measured, Reference reference) {
    using Clock = std::chrono::steady_clock;
    const int batch = static_cast<int>(std::max<int64_t>(1, 16384 / frames));
    double measuredNs = 0.0;
    double referenceNs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < batch; ++k) measured();
        const auto t1 = Clock::now();
        for (int k = 0; k < batch; ++k) reference();
        const auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        measuredNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        referenceNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        benchmark::ClobberMemory();
    }
    const double total = static_cast<double>(state.iterations()) * batch * static_cast<double>(frames);
    state.counters["ns_per_frame"] = measuredNs / total;
    state.counters["reference_ns_per_frame"] = referenceNs / total;
    state.counters["speedup"] = referenceNs / measuredNs;
}

// The default detector (linear attack, log one-pole release, manual release
// time, no averaging or hold) on one channel's powers, sample by sample with
// the C library's log and exp.
struct ScalarDetector {
    double attack = std::exp(-1.0 / (0.001 * 48000.0));
    double release = std::exp(-1.0 / (0.01 * 48000.0));
    double level[2] = {0.0, 0.0};

    float Step(int channel, float power) {
        const double x = std::sqrt(static_cast<double>(power));
        double& y = level[channel];
        if (y < x) {
            y = (y - x) * attack + x;
        } else {
            const double lx = std::log(x + 1e-15);
            y = std::exp((std::log(y + 1e-15) - lx) * release + lx);
        }
        return static_cast<float>(y);
    }
};

// ScalarDetector with a release time that follows the level: every 16th
// sample the coefficient from the level, as the automatic rule (the time in
// samples grows or shrinks with the level's distance from the threshold,
// within the minimum and the release setting) or the first linear rule (the
// time from the square root of that distance) forms it.
struct ScalarTimedDetector {
    bool automatic = true;
    double attack = std::exp(-1.0 / (0.001 * 48000.0));
    double release = 0.0;
    double level = 0.0;
    double samples = 0.0;
    int counter = 0;

    float Step(float power) {
        const double x = std::sqrt(static_cast<double>(power));
        double& y = level;
        if (y < x) {
            y = (y - x) * attack + x;
        } else {
            const double lx = std::log(x + 1e-15);
            y = std::exp((std::log(y + 1e-15) - lx) * release + lx);
        }
        if (++counter >= 16) {
            counter = 0;
            constexpr double kThreshold = 0.1, kMinimum = 0.001 * 48000.0, kRelease = 0.1 * 48000.0, kBeta = 1.6;
            double t;
            if (automatic) {
                t = y > kThreshold ? std::min(samples + kBeta * (y - kThreshold), kRelease)
                                   : std::min(std::max(samples - kBeta * (y - kThreshold), kMinimum), kRelease);
                samples = t;
            } else {
                t = kMinimum;
                if (y > kThreshold) t += (kRelease - kMinimum) * std::sqrt((y - kThreshold) / (1.0 - kThreshold));
            }
            release = std::exp(-1.0 / t);
        }
        return static_cast<float>(y);
    }
};

// The -20 dB 4:1 curve in the log domain.
void FourToOneSettings(KLevelFollowerSettings& s) {
    s.Reset();
    s.sampleRate = 48000.0;
    s.curveDomain = 2;
    KTransferProcessor p;
    p.threshold = 0.1;
    p.ratio = 4.0;
    BuildTransferCurve(&p, 1, nullptr, s.curve, 0.0, true);
}

// A detector with two channels on the bench's stereo signal.
struct StereoDetector {
    StereoDetector(const KLevelDetectorSettings& s, int n)
        : l(Signal(n, 0.01)), r(Signal(n, 0.013)), ol(static_cast<size_t>(n)), orr(static_cast<size_t>(n)) {
        det.Setup(s);
        det.InitChannel(a);
        det.InitChannel(b);
    }
    void Run(double link) {
        const float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        KDetectorChannelState* states[2] = {&a, &b};
        det.ProcessLinked(in, out, static_cast<int32_t>(l.size()), 2, states, link);
    }

    KLevelDetector det;
    KDetectorChannelState a, b;
    std::vector<float> l, r, ol, orr;
};

KLevelDetectorSettings DetectorSettings() {
    KLevelDetectorSettings s;
    s.Reset();
    s.sampleRate = 48000.0;
    return s;
}

// The detector with its default rules, stereo, half linked; the reference
// mixes the squares the same way.
void BM_DetectorStereo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    StereoDetector d(DetectorSettings(), n);
    const std::vector<float>&l = d.l, &r = d.r;
    ScalarDetector reference;
    std::vector<float> rl(static_cast<size_t>(n)), rr(static_cast<size_t>(n));
    SideBySide(
        state, n, [&] { d.Run(0.5); },
        [&] {
            for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
                const float pl = l[i] * l[i];
                const float pr = r[i] * r[i];
                rl[i] = reference.Step(0, 0.75f * pl + 0.25f * pr);
                rr[i] = reference.Step(1, 0.75f * pr + 0.25f * pl);
            }
        });
}

// The detector as the product runs it: stereo fully linked (one channel of
// the mean power), a release time that follows the level (range 1: the
// automatic rule, 3: the first linear rule), threshold -20 dB, 100 ms
// release. The reference mixes the squares the same way.
void BM_DetectorLinkedTimeRule(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool automatic = state.range(1) == 1;
    KLevelDetectorSettings s = DetectorSettings();
    s.release = 0.1;
    s.threshold = 0.1;
    s.releaseTimeMode = automatic ? KReleaseTimeMode::Automatic : KReleaseTimeMode::Linear1;
    StereoDetector d(s, n);
    const std::vector<float>&l = d.l, &r = d.r;
    ScalarTimedDetector reference;
    reference.automatic = automatic;
    std::vector<float> rl(static_cast<size_t>(n)), rr(static_cast<size_t>(n));
    SideBySide(
        state, n, [&] { d.Run(1.0); },
        [&] {
            for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
                rl[i] = reference.Step(0.5f * (l[i] * l[i] + r[i] * r[i]));
                rr[i] = rl[i];
            }
        });
}

// A follower stage with the 4:1 curve: detector on its input, independent
// channels, a 1 ms look-ahead, gain applied in place. The reference runs the
// scalar detector, the curve's per-sample gain and a ring-buffer delay.
void BM_FollowerStageStereo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KFollowerStage stage;
    stage.InitializeFilter(nullptr);
    stage.SetupPrefilters(48000.0);
    stage.SetDelay(48);
    KLevelFollowerSettings s;
    FourToOneSettings(s);
    stage.Setup(s);
    KFollowerChannelState a, b;
    KFollowerChannelState* states[2] = {&a, &b};
    for (auto* c : states) {
        stage.ResetChannel(*c);
        stage.InitChannel(*c);
        stage.ReserveChannel(*c, n, 2);
    }
    // Both sides process the same fresh block in place on every call (the
    // copy is a small, equal share of both figures).
    const std::vector<float> freshL = Signal(n, 0.01), freshR = Signal(n, 0.013);
    std::vector<float> l = freshL, r = freshR;
    float* io[2] = {l.data(), r.data()};

    KLevelFollower curve;  // only its per-sample log-domain gain is used
    KLevelFollowerSettings cs;
    FourToOneSettings(cs);
    curve.SetupFollower(cs);
    ScalarDetector reference;
    constexpr int kDelay = 48;
    float ring[2][kDelay] = {};
    int at = 0;
    std::vector<float> rl = freshL, rr = freshR;
    float* rio[2] = {rl.data(), rr.data()};
    SideBySide(
        state, n,
        [&] {
            std::copy(freshL.begin(), freshL.end(), l.begin());
            std::copy(freshR.begin(), freshR.end(), r.begin());
            stage.Process(io, io, io, n, 2, states, false);
        },
        [&] {
            std::copy(freshL.begin(), freshL.end(), rl.begin());
            std::copy(freshR.begin(), freshR.end(), rr.begin());
            for (int i = 0; i < n; ++i) {
                for (int c = 0; c < 2; ++c) {
                    const float v = rio[c][i];
                    const double level = reference.Step(c, v * v) + 1e-15;
                    rio[c][i] = static_cast<float>(ring[c][at] * curve.FirstGainAt(level));
                    ring[c][at] = v;
                }
                at = at + 1 == kDelay ? 0 : at + 1;
            }
        });
}

BENCHMARK(BM_DetectorStereo)->Arg(64)->Arg(512)->Arg(4096)->UseManualTime();
BENCHMARK(BM_DetectorLinkedTimeRule)->ArgsProduct({{64, 512, 4096}, {1, 3}})->UseManualTime();
BENCHMARK(BM_FollowerStageStereo)->Arg(64)->Arg(512)->Arg(4096)->UseManualTime();

}  // namespace

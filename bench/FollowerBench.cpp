// ns per stereo frame of the level detector alone and of detector plus
// follower stage, on host-sized blocks at 48 kHz, each beside a plain scalar
// reference measured in the same run: the same default rules written as one
// per-sample loop with the C library's log and exp (the reference follower
// adds the curve's per-sample gain and a ring-buffer delay).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/dynamics/KFollowerStage.h"
#include "dsp/dynamics/KLevelDetector.h"
#include "dsp/dynamics/TransferCurve.h"

namespace {

std::vector<float> Signal(int n, double step) {
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(i * step));
    return v;
}

void SetNsPerSample(benchmark::State& state, int64_t samplesPerIteration) {
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations() * samplesPerIteration),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The detector with its default rules (linear attack, log release), stereo, half linked.
void BM_DetectorStereo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KLevelDetectorSettings s;
    s.Reset();
    s.sampleRate = 48000.0;
    KLevelDetector det;
    det.Setup(s);
    KDetectorChannelState a, b;
    det.InitChannel(a);
    det.InitChannel(b);
    KDetectorChannelState* states[2] = {&a, &b};
    std::vector<float> l = Signal(n, 0.01), r = Signal(n, 0.013), ol(static_cast<size_t>(n)),
                       orr(static_cast<size_t>(n));
    const float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    for (auto _ : state) {
        det.ProcessLinked(in, out, n, 2, states, 0.5);
        benchmark::ClobberMemory();
    }
    SetNsPerSample(state, n);
}

// A follower stage with the -20 dB 4:1 curve in the log domain: detector on
// its input, independent channels, look-ahead, gain applied in place.
void BM_FollowerStageStereo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KFollowerStage stage;
    stage.InitializeFilter(nullptr);
    stage.SetupPrefilters(48000.0);
    stage.delay = 48;
    KLevelFollowerSettings s;
    s.Reset();
    s.sampleRate = 48000.0;
    s.curveDomain = 2;
    KTransferProcessor p;
    p.threshold = 0.1;
    p.ratio = 4.0;
    BuildTransferCurve(&p, 1, nullptr, s.curve, 0.0, true);
    stage.Setup(s);
    KFollowerChannelState a, b;
    KFollowerChannelState* states[2] = {&a, &b};
    for (auto* c : states) {
        stage.ResetChannel(*c);
        stage.InitChannel(*c);
        stage.ReserveChannel(*c, n, 2);
    }
    std::vector<float> l = Signal(n, 0.01), r = Signal(n, 0.013);
    float* io[2] = {l.data(), r.data()};
    for (auto _ : state) {
        stage.Process(io, io, io, n, 2, states, false);
        benchmark::ClobberMemory();
    }
    SetNsPerSample(state, n);
}

// The default detector (linear attack, log one-pole release, manual release
// time, no averaging or hold) on one channel's powers, sample by sample.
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

void BM_ScalarReferenceDetectorStereo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ScalarDetector det;
    std::vector<float> l = Signal(n, 0.01), r = Signal(n, 0.013), ol(static_cast<size_t>(n)),
                       orr(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const float a = l[static_cast<size_t>(i)] * l[static_cast<size_t>(i)];
            const float b = r[static_cast<size_t>(i)] * r[static_cast<size_t>(i)];
            ol[static_cast<size_t>(i)] = det.Step(0, 0.75f * a + 0.25f * b);
            orr[static_cast<size_t>(i)] = det.Step(1, 0.75f * b + 0.25f * a);
        }
        benchmark::ClobberMemory();
    }
    SetNsPerSample(state, n);
}

void BM_ScalarReferenceFollowerStereo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KLevelFollower curve;  // only its per-sample log-domain gain is used
    KLevelFollowerSettings s;
    s.Reset();
    s.sampleRate = 48000.0;
    s.curveDomain = 2;
    KTransferProcessor p;
    p.threshold = 0.1;
    p.ratio = 4.0;
    BuildTransferCurve(&p, 1, nullptr, s.curve, 0.0, true);
    curve.SetupFollower(s);
    ScalarDetector det;
    constexpr int kDelay = 48;
    float ring[2][kDelay] = {};
    int at = 0;
    std::vector<float> l = Signal(n, 0.01), r = Signal(n, 0.013);
    float* io[2] = {l.data(), r.data()};
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < 2; ++c) {
                const float v = io[c][i];
                const double level = det.Step(c, v * v) + 1e-15;
                const double gain = curve.FirstGainAt(level);
                io[c][i] = static_cast<float>(ring[c][at] * gain);
                ring[c][at] = v;
            }
            at = at + 1 == kDelay ? 0 : at + 1;
        }
        benchmark::ClobberMemory();
    }
    SetNsPerSample(state, n);
}

BENCHMARK(BM_DetectorStereo)->Arg(64)->Arg(4096);
BENCHMARK(BM_ScalarReferenceDetectorStereo)->Arg(64)->Arg(4096);
BENCHMARK(BM_FollowerStageStereo)->Arg(64)->Arg(4096);
BENCHMARK(BM_ScalarReferenceFollowerStereo)->Arg(64)->Arg(4096);

}  // namespace

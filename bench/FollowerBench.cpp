// ns per sample (per channel-sample pair of a stereo block) of the level
// detector alone and of detector plus follower stage, on host-sized blocks.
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

BENCHMARK(BM_DetectorStereo)->Arg(64)->Arg(4096);
BENCHMARK(BM_FollowerStageStereo)->Arg(64)->Arg(4096);

}  // namespace

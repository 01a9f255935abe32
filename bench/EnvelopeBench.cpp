// Evaluating a 10-point envelope with smoothed corners, per block as an owner
// does it (prepare, then render), in ns per sample over a 512-sample ramp and
// at 512 given x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dsp/envelopes/KCurve.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"

namespace {

constexpr int32_t kBlock = 512;

void TenSmoothedPoints(KEnvelope& e) {
    const double ys[10] = {0.0, 0.8, 0.3, 0.9, 0.1, 0.6, 0.2, 1.0, 0.4, 0.7};
    const int32_t types[10] = {1, 0, 2, 3, 4, 5, 7, 6, 1, 1};
    for (int i = 0; i < 10; ++i) {
        KEnvelopePoint p(i / 9.0, ys[i], i % 2 ? 0.5 : -0.4);
        p.type = types[i];
        p.horizontalCurvature = 0.3;
        p.smoothLeft = 0.6;
        p.smoothingType = i % 2;
        e.AddPoint(p);
    }
    e.Changed();
    e.SetChangeCounter(1);  // a counter of 0 would rebuild on every block
}

void PerSample(benchmark::State& state) {
    state.counters["time_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EnvelopeRamp(benchmark::State& state) {
    KEnvelope e;
    TenSmoothedPoints(e);
    KEnvelopeEvaluator ev;
    std::vector<float> out(kBlock);
    for (auto _ : state) {
        e.Evaluate(ev);
        KCurve::EvaluateRamp(ev, out.data(), 0.0, 1.0 / kBlock, kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    PerSample(state);
}
BENCHMARK(BM_EnvelopeRamp);

void BM_EnvelopeGivenX(benchmark::State& state) {
    KEnvelope e;
    TenSmoothedPoints(e);
    KEnvelopeEvaluator ev;
    std::vector<float> x(kBlock), out(kBlock);
    // Level-like input: mostly rising, with jitter back and forth.
    for (int32_t i = 0; i < kBlock; ++i) x[i] = static_cast<float>((i + ((i * 7919) % 13) - 6) / double(kBlock));
    for (auto _ : state) {
        e.Evaluate(ev);
        KCurve::Evaluate(ev, out.data(), x.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    PerSample(state);
}
BENCHMARK(BM_EnvelopeGivenX);

void BM_EnvelopeGivenXSorted(benchmark::State& state) {
    KEnvelope e;
    TenSmoothedPoints(e);
    KEnvelopeEvaluator ev;
    std::vector<float> x(kBlock), out(kBlock);
    for (int32_t i = 0; i < kBlock; ++i) x[i] = static_cast<float>(i / double(kBlock));
    for (auto _ : state) {
        e.Evaluate(ev);
        KCurve::Evaluate(ev, out.data(), x.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    PerSample(state);
}
BENCHMARK(BM_EnvelopeGivenXSorted);

// A rebuild per block, as after every edit.
void BM_EnvelopeRebuild(benchmark::State& state) {
    KEnvelope e;
    TenSmoothedPoints(e);
    KEnvelopeEvaluator ev;
    for (auto _ : state) benchmark::DoNotOptimize(e.Evaluate(ev, false, true));
}
BENCHMARK(BM_EnvelopeRebuild);

}  // namespace

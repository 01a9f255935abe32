// The ADSR's per-sample step (a held note with tremolo in the sustain, and a
// note cycling through attack, decay and release) at blocks of n = 32, 256
// and 1024 samples, beside a naive baseline of n samples of a plain linear
// attack-release ramp computed in the same loop shape. per_sample is the
// time per sample (n = nanoseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "modulation/modulators/adsr/KADSR.h"

namespace {

void BM_ADSRStep(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    const bool tremolo = state.range(1) != 0;
    KADSR adsr;
    adsr.SetSampleRate(48000.0);
    if (tremolo) adsr.Set(KADSRValue::Tremolo, 0.3);
    adsr.Update();
    KADSRCurve c;
    adsr.Trigger(c, 0);
    std::vector<float> out(static_cast<size_t>(n));
    int64_t block = 0;
    for (auto _ : state) {
        if (!tremolo && block % 64 == 0) adsr.Trigger(c, 0);
        if (!tremolo && block % 64 == 40) adsr.StartRelease(c, 0, true);
        for (int32_t i = 0; i < n; ++i) out[static_cast<size_t>(i)] = static_cast<float>(adsr.Step(c, 1));
        benchmark::DoNotOptimize(out.data());
        ++block;
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(tremolo ? "held, tremolo" : "note cycle");
}

// Baseline: a linear rise and fall of the same period, one value per sample.
void BM_LinearRampBaseline(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    std::vector<float> out(static_cast<size_t>(n));
    double position = 0.0;
    for (auto _ : state) {
        for (int32_t i = 0; i < n; ++i) {
            const double x = position < 480.0 ? position / 480.0 : std::max(0.0, 1.0 - (position - 480.0) / 2400.0);
            out[static_cast<size_t>(i)] = static_cast<float>(x);
            position = position < 6000.0 ? position + 1.0 : 0.0;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_ADSRStep)->ArgsProduct({{32, 256, 1024}, {0, 1}});
BENCHMARK(BM_LinearRampBaseline)->Arg(32)->Arg(256)->Arg(1024);

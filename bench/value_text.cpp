// Formats the value texts a user interface redraws constantly and reports
// formats per second.
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KValueText.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FormatDecibels(benchmark::State& state) {
    double v = 0.5;
    for (auto _ : state) {
        KString t = FormatAmplitudeDb(v);
        benchmark::DoNotOptimize(t);
        v = v < 4.0 ? v * 1.001 : 0.01;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatDecibels);

void BM_FormatFrequency(benchmark::State& state) {
    double v = 20.0;
    for (auto _ : state) {
        KString t = FormatFrequency(v);
        benchmark::DoNotOptimize(t);
        v = v < 20000.0 ? v * 1.001 : 20.0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatFrequency);

void BM_FormatTimeMs(benchmark::State& state) {
    double v = 0.00002;
    for (auto _ : state) {
        KString t = FormatTimeMs(v);
        benchmark::DoNotOptimize(t);
        v = v < 2.0 ? v * 1.001 : 0.00002;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatTimeMs);

void BM_FormatClock(benchmark::State& state) {
    int64_t s = 0;
    for (auto _ : state) {
        KStringFormatter f("{0:02}:{1:02}:{2:02}");
        f.AddInteger(s / 3600 % 24).AddInteger(s / 60 % 60).AddInteger(s % 60);
        benchmark::DoNotOptimize(f.Result());
        ++s;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatClock);

void BM_FormatNoteCents(benchmark::State& state) {
    double v = 27.5;
    for (auto _ : state) {
        KString t = FormatFrequencyAsNoteCents(v);
        benchmark::DoNotOptimize(t);
        v = v < 4000.0 ? v * 1.0007 : 27.5;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNoteCents);

}  // namespace

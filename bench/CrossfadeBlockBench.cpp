// Cost per sample of the crossfade gain pairs over a 2048-sample block for a
// ramping ratio (ramp form) and a modulated one (buffer form), per curve,
// beside the baseline of one single-value call per sample. The per_sample
// counter is the time per sample (n = nanoseconds).
#include "dsp/saturation/CrossfadeBlockGains.h"
#include "dsp/saturation/CrossfadeGains.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kBlock = 2048;

void Report(benchmark::State& state) {
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CrossfadeRamp(benchmark::State& state) {
    const auto type = static_cast<uint32_t>(state.range(0));
    std::vector<float> first(kBlock), last(kBlock);
    for (auto _ : state) {
        FillCrossfadeGainsRamp(&type, 0.1, 0.8 / kBlock, kBlock, first.data(), last.data());
        benchmark::DoNotOptimize(first.data());
        benchmark::DoNotOptimize(last.data());
    }
    Report(state);
}

void BM_CrossfadeBuffer(benchmark::State& state) {
    const auto type = static_cast<uint32_t>(state.range(0));
    std::vector<float> source(kBlock), positions(kBlock), first(kBlock), last(kBlock);
    for (int32_t i = 0; i < kBlock; ++i) source[i] = static_cast<float>(0.5 + 0.5 * std::sin(0.01 * i));
    for (auto _ : state) {
        positions = source;
        FillCrossfadeGains(&type, positions.data(), kBlock, first.data(), last.data());
        benchmark::DoNotOptimize(first.data());
        benchmark::DoNotOptimize(last.data());
    }
    Report(state);
}

// Baseline: the single-value form called once per sample.
void BM_CrossfadePerSampleBaseline(benchmark::State& state) {
    const auto type = static_cast<uint32_t>(state.range(0));
    std::vector<float> first(kBlock), last(kBlock);
    for (auto _ : state) {
        for (int32_t t = 0; t < kBlock; ++t) GetCrossfadeGains(&type, 0.1 + t * (0.8 / kBlock), &first[t], &last[t]);
        benchmark::DoNotOptimize(first.data());
        benchmark::DoNotOptimize(last.data());
    }
    Report(state);
}

}  // namespace

BENCHMARK(BM_CrossfadePerSampleBaseline)->DenseRange(0, 7);
BENCHMARK(BM_CrossfadeRamp)->DenseRange(0, 7);
BENCHMARK(BM_CrossfadeBuffer)->DenseRange(0, 7);

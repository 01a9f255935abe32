// ns per stereo frame of a gain-reduction meter source fed host-sized blocks
// (two channels, columns of 64 samples into a history of 256), beside a
// plain reference measured in the same run: the smallest gain of each
// channel's block and the reduction factor of the smaller one, the least any
// meter must do per block.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "gui/controls/meters/sources/KMeterSourceOwner.h"
#include "gui/controls/meters/sources/KReductionMeterSource.h"

namespace {

struct BenchGraph final : KMeterSourceOwner {
    int32_t GetSamplesPerColumn() const override { return 64; }
    bool IsStaticHistory() const override { return false; }
    void SetHistoryPosition(int32_t) override {}
    double GetDecibelRange() const override { return -24.0; }
};

void BM_ReductionSourceBeside(benchmark::State& state) {
    const int32_t frames = static_cast<int32_t>(state.range(0));
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        left[static_cast<size_t>(i)] = static_cast<float>(0.6 + 0.3 * std::sin(i * 0.01));
        right[static_cast<size_t>(i)] = static_cast<float>(0.7 + 0.2 * std::cos(i * 0.013));
    }
    BenchGraph graph;
    KReductionMeterSource source(graph, 1.0f);
    source.SetChannels(2, 2400.0);
    source.SetHistoryLength(256);
    source.Reset();
    double sink = 0.0;
    const auto reference = [&] {
        const float a = *std::min_element(left.begin(), left.end());
        const float b = *std::min_element(right.begin(), right.end());
        sink += 1.0 / std::max(std::min(a, b), 1e-5f);
    };
    using Clock = std::chrono::steady_clock;
    const int batch = std::max(1, 16384 / frames);
    double measuredNs = 0.0, referenceNs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < batch; ++k) {
            source.Process(0, left.data(), frames);
            source.Process(1, right.data(), frames);
        }
        const auto t1 = Clock::now();
        for (int k = 0; k < batch; ++k) reference();
        const auto t2 = Clock::now();
        measuredNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        referenceNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        benchmark::DoNotOptimize(sink);
    }
    const double count = static_cast<double>(state.iterations()) * batch * frames;
    state.counters["ns_per_frame"] = measuredNs / count;
    state.counters["reference_ns_per_frame"] = referenceNs / count;
    state.counters["ratio"] = referenceNs > 0.0 ? measuredNs / referenceNs : 0.0;
}
BENCHMARK(BM_ReductionSourceBeside)->Arg(64)->Arg(512)->Arg(2048);

}  // namespace

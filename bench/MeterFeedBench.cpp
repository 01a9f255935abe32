// ns per stereo block of a module's reduction meter feed while no display
// shows it (the editor closed or the meter hidden), beside a block with no
// feed call at all and beside the feed with its displays shown, measured in
// the same run. A hidden feed must cost no more than the empty block.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "gui/controls/meters/displays/KValueDisplaySet.h"
#include "gui/controls/meters/sources/KMeterSourceOwner.h"
#include "plugin/meters/KTimeGraph.h"

namespace {

struct BenchOwner final : KMeterSourceOwner {
    int32_t GetSamplesPerColumn() const override { return 240; }
    bool IsStaticHistory() const override { return false; }
    void SetHistoryPosition(int32_t) override {}
    double GetDecibelRange() const override { return -24.0; }
};

void BM_MeterFeedHiddenBesideNone(benchmark::State& state) {
    const int32_t frames = static_cast<int32_t>(state.range(0));
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        left[static_cast<size_t>(i)] = static_cast<float>(0.6 + 0.3 * std::sin(i * 0.01));
        right[static_cast<size_t>(i)] = static_cast<float>(0.7 + 0.2 * std::cos(i * 0.013));
    }
    const float* channels[] = {left.data(), right.data()};
    BenchOwner owner;
    KValueDisplaySet hidden(owner), shown(owner);
    hidden.Create(KString("Reduction"), KString("ReductionHistory"), 2);
    shown.Create(KString("Reduction"), KString("ReductionHistory"), 2);
    hidden.SetShown(false);
    // What a block does beside the feed either way: keep a gain sum alive.
    float sink = 0.0f;
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 256;
    double hiddenNs = 0.0, noneNs = 0.0, shownNs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < kBatch; ++k) {
            sink += left[static_cast<size_t>(k % frames)];
            hidden.FeedChannels(channels, frames);
            benchmark::ClobberMemory();
        }
        const auto t1 = Clock::now();
        for (int k = 0; k < kBatch; ++k) {
            sink += left[static_cast<size_t>(k % frames)];
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        for (int k = 0; k < kBatch; ++k) shown.FeedChannels(channels, frames);
        const auto t3 = Clock::now();
        hiddenNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        noneNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        shownNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        benchmark::DoNotOptimize(sink);
    }
    const double blocks = static_cast<double>(state.iterations()) * kBatch;
    state.counters["hidden_ns_per_block"] = hiddenNs / blocks;
    state.counters["no_feed_ns_per_block"] = noneNs / blocks;
    state.counters["shown_ns_per_block"] = shownNs / blocks;
    state.counters["hidden_minus_no_feed_ns"] = (hiddenNs - noneNs) / blocks;
}
BENCHMARK(BM_MeterFeedHiddenBesideNone)->Arg(64)->Arg(512);

// A display as the feed tests see it: shown and enabled.
struct BenchDisplay final : KDisplaySource {
    BenchDisplay() : KDisplaySource(KString("Output")) {}
    bool IsShown() const override { return true; }
    bool IsEnabled() const override { return true; }
};

// ns per stereo block of a module feed asking its meter display whether to
// feed, while the display is not in use (no editor), beside no feed call at
// all and beside the same display in use, which feeds. The closed display
// must cost no more than the empty block.
void BM_MeterDisplayGateBesideNone(benchmark::State& state) {
    const int32_t frames = static_cast<int32_t>(state.range(0));
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        left[static_cast<size_t>(i)] = static_cast<float>(0.6 + 0.3 * std::sin(i * 0.01));
        right[static_cast<size_t>(i)] = static_cast<float>(0.7 + 0.2 * std::cos(i * 0.013));
    }
    const float* channels[] = {left.data(), right.data()};
    BenchOwner owner;
    KValueDisplaySet set(owner);
    set.Create(KString("Reduction"), KString("ReductionHistory"), 2);
    KTimeGraph closed, open;
    const KDisplaySource* gates[2][2];
    KTimeGraph* displays[] = {&closed, &open};
    for (int d = 0; d < 2; ++d) {
        auto meter = std::make_unique<BenchDisplay>();
        auto value = std::make_unique<BenchDisplay>();
        gates[d][0] = meter.get();
        gates[d][1] = value.get();
        displays[d]->AddMeterDisplay(std::move(meter));
        displays[d]->AddValueDisplay(std::move(value));
        displays[d]->SetChannelCount(2, 48000.0);
    }
    open.SetActive(true);
    auto feed = [&](int d) {
        const KTimeGraph& g = *displays[d];
        if (g.ShouldFeedDisplayStrict(gates[d][0]) || g.ShouldFeedDisplay(gates[d][1]))
            set.FeedChannels(channels, frames);
    };
    float sink = 0.0f;
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 256;
    double closedNs = 0.0, noneNs = 0.0, openNs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < kBatch; ++k) {
            sink += left[static_cast<size_t>(k % frames)];
            feed(0);
            benchmark::ClobberMemory();
        }
        const auto t1 = Clock::now();
        for (int k = 0; k < kBatch; ++k) {
            sink += left[static_cast<size_t>(k % frames)];
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        for (int k = 0; k < kBatch; ++k) feed(1);
        const auto t3 = Clock::now();
        closedNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        noneNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        openNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        benchmark::DoNotOptimize(sink);
    }
    const double blocks = static_cast<double>(state.iterations()) * kBatch;
    state.counters["closed_ns_per_block"] = closedNs / blocks;
    state.counters["no_feed_ns_per_block"] = noneNs / blocks;
    state.counters["open_ns_per_block"] = openNs / blocks;
    state.counters["closed_minus_no_feed_ns"] = (closedNs - noneNs) / blocks;
}
BENCHMARK(BM_MeterDisplayGateBesideNone)->Arg(64)->Arg(512);

}  // namespace

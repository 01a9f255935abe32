// The whole product: ns per stereo frame at 48 kHz in blocks of 512, at 1x
// and at 2x and 8x oversampling, and at 1x in blocks of 64 and 32 (where each
// block's fixed work shows), through the host-facing interface as an adapter
// drives it; and the time to create and initialise one instance.
// Beside the blocks, in the same run, a plain reference: four stereo peak
// compressors in series, each one per-sample loop (linked peak level,
// one-pole attack and release, a 4:1 gain computer through the C library's
// log and exp), the product's four models written the simplest way.
// With meters 0 the models publish no gain or level, so the pair of runs
// shows what the per-model reduction meters cost. Beside them, the product
// while the host automates the saturator control every block.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "../tests/support/AttributeSetters.h"
#include "../tests/support/ProductHost.h"
#include "io/streams/KMemoryStream.h"
#include "plugin/lists/KAudioPluginListBase.h"
#include "support/FrameBenchSupport.h"
#include "support/PlainCompressor.h"

namespace {

constexpr double kRate = 48000.0;

// Times the product's blocks and, in the same loop, the plain reference on
// the same noise; before(i) runs ahead of the product's i-th block (inside
// its timing, as a host's automation would).
template <typename Before>
void TimeAgainstPlain(benchmark::State& state, testsupport::ProductHost& product, int32_t block, Before&& before) {
    std::vector<float> l = benchsupport::Noise(block, 1), r = benchsupport::Noise(block, 2);
    std::vector<float> ol(block), orr(block), pl(block), pr(block);
    benchsupport::PlainCompressor plain[4] = {
        benchsupport::PlainCompressor(kRate), benchsupport::PlainCompressor(kRate),
        benchsupport::PlainCompressor(kRate), benchsupport::PlainCompressor(kRate)};
    double productSeconds = 0.0, plainSeconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        before(frames / block);
        product.host->Process({l.data(), r.data()}, {ol.data(), orr.data()}, block);
        const auto t1 = std::chrono::steady_clock::now();
        pl = l;
        pr = r;
        for (benchsupport::PlainCompressor& c : plain) c.Process(pl.data(), pr.data(), block);
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ol.data());
        benchmark::DoNotOptimize(pl.data());
        productSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
        frames += block;
    }
    const double f = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["product_ns_per_frame"] = productSeconds * 1e9 / f;
    state.counters["plain_ns_per_frame"] = plainSeconds * 1e9 / f;
    state.counters["ratio"] = plainSeconds > 0.0 ? productSeconds / plainSeconds : 0.0;
}

void ProductBlocks(benchmark::State& state) {
    testsupport::ProductHost product(kRate, static_cast<int32_t>(state.range(0)));
    if (state.range(2) == 0) {
        auto& order = static_cast<KAudioPluginListBase&>(product.plugin->GetEntry(1)->Module());
        for (int32_t m = 0; m < order.GetSlotCount(); ++m) {
            KPluginOptions& o = order.GetSlot(m)->Module().Options();
            o.publishGainSignals = false;
            o.publishLevelSignals = false;
        }
    }
    TimeAgainstPlain(state, product, static_cast<int32_t>(state.range(1)), [](int64_t) {});
}
BENCHMARK(ProductBlocks)
    ->Args({1, 512, 1})
    ->Args({1, 512, 0})
    ->Args({2, 512, 1})
    ->Args({8, 512, 1})
    ->Args({1, 64, 1})
    ->Args({1, 32, 1})
    ->ArgNames({"oversampling", "block", "meters"});

// The product while the host automates "Saturator" every block (two values
// in turn), so every saturator's mix glides across each block.
void ProductSaturatorAutomated(benchmark::State& state) {
    testsupport::ProductHost product(kRate);
    constexpr int32_t kSaturator = 6;
    TimeAgainstPlain(state, product, static_cast<int32_t>(state.range(0)),
                     [&](int64_t i) { product.SetMulti(kSaturator, i % 2 == 0 ? 0.6 : 0.4); });
}
BENCHMARK(ProductSaturatorAutomated)->Arg(512)->Arg(64)->ArgNames({"block"});

void InstanceCreation(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::ProductHost product(kRate);
        benchmark::DoNotOptimize(product.plugin);
    }
}
BENCHMARK(InstanceCreation)->Unit(benchmark::kMillisecond);

// The baseline in the same run: the product's definition without
// "VandrelAutomateFollowerEq", so no model offers its followers' side-chain
// EQ bands as rows (4 x 168 fewer).
void InstanceCreationWithoutFollowerEqRows(benchmark::State& state) {
    KXmlNode definition;
    LoadEmbeddedDefinition(kProductPluginDefinition, definition);
    testsupport::SetInt(definition, "VandrelAutomateFollowerEq", 0);
    KMemoryStream bytes;
    definition.SaveKBX(bytes, false);
    const KEmbeddedBlob blob{bytes.GetData(), static_cast<int32_t>(bytes.GetSize())};
    for (auto _ : state) {
        auto plugin = std::make_unique<CustomPlugin>(blob);
        CustomPlugin* p = plugin.get();
        testsupport::TestHostAdapter host(std::move(plugin));
        host.Configure(kRate, 2, 2);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(InstanceCreationWithoutFollowerEqRows)->Unit(benchmark::kMillisecond);

}  // namespace

// ns per stereo frame of the module containers around four pass-through
// modules: the modular container with them in one column (its own overhead:
// pointer set-up, the module calls through their frames and the output
// handling) and the ordered list with them in a shuffled order (piece
// tables, order lookups, slot meters, the final copy), against the same four
// modules called one after the other directly; and the modular container
// run through a process context, and the ordered list the same way.
// Baseline in the same run: copying the two channels.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "../tests/support/ModularTestContainer.h"
#include "../tests/support/PassThroughPlugin.h"
#include "platform/vector/KVec.h"
#include "plugin/lists/KOrder.h"
#include "plugin/modular/KAudioPluginModular.h"
#include "support/FrameBenchSupport.h"

namespace {

using benchsupport::SetNsPerFrame;

std::unique_ptr<KAudioPlugin> MakePassThrough() { return std::make_unique<testsupport::PassThroughPlugin>(); }

using BenchModular = testsupport::TestModular;

// The container set up for blocks of n with four modules M in column 0.
template <class M>
void PlaceFour(BenchModular& modular, int n) {
    modular.Initialize();
    modular.SetHostSampleRate(48000.0);
    modular.SetRequestedBlockSize(n);
    modular.Setup();
    for (int y = 0; y < 4; ++y) modular.PlaceModule(0, y * 4, std::make_unique<M>(), 1, 1);
}

void BM_CopyBaseline(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> l = benchsupport::Noise(n, 7u), r = benchsupport::Noise(n, 8u), ol(l.size()), orr(r.size());
    for (auto _ : state) {
        KVec::Copy(l.data(), ol.data(), n);
        KVec::Copy(r.data(), orr.data(), n);
        benchmark::DoNotOptimize(ol.data());
    }
    SetNsPerFrame(state, n);
}

void BM_FourPassThroughDirect(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<testsupport::PassThroughPlugin>> modules;
    for (int i = 0; i < 4; ++i) {
        modules.push_back(std::make_unique<testsupport::PassThroughPlugin>());
        modules.back()->Initialize();
        modules.back()->SetHostSampleRate(48000.0);
        modules.back()->SetRequestedBlockSize(n);
        modules.back()->Setup();
    }
    std::vector<float> l = benchsupport::Noise(n, 7u), r = benchsupport::Noise(n, 8u), ol(l.size()), orr(r.size());
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    const KTransportInfo transport;
    for (auto _ : state) {
        modules[0]->ProcessPlugin(ins, outs, n, transport);
        for (int i = 1; i < 4; ++i) modules[static_cast<std::size_t>(i)]->ProcessPlugin(outs, outs, n, transport);
        benchmark::DoNotOptimize(ol.data());
    }
    SetNsPerFrame(state, n);
}

void BM_ModularFourPassThrough(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BenchModular modular;
    PlaceFour<testsupport::PassThroughPlugin>(modular, n);
    std::vector<float> l = benchsupport::Noise(n, 7u), r = benchsupport::Noise(n, 8u), ol(l.size()), orr(r.size());
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    for (auto _ : state) {
        modular.ProcessBasicPlugin(ins, outs, n);
        benchmark::DoNotOptimize(ol.data());
    }
    SetNsPerFrame(state, n);
}

// A pass-through with an in-place block, which the context path runs.
class ContextPassThrough : public testsupport::PassThroughPlugin {
public:
    int32_t ProcessModule(float** inputs, float** outputs, int32_t count) override {
        for (int32_t c = 0; c < 2; ++c) KVec::Move(inputs[c], outputs[c], count);
        return KProcessContext::kRan;
    }
};

// The same four modules run through one laid-out context with its own
// column buffers, as a caller that runs several contexts at once would.
void BM_ModularFourPassThroughContext(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BenchModular modular;
    PlaceFour<ContextPassThrough>(modular, n);
    std::vector<std::max_align_t> record(
        static_cast<std::size_t>(modular.GetContextSize(nullptr)) / sizeof(std::max_align_t) + 1);
    modular.GetContextSize(record.data());
    auto* context = reinterpret_cast<KProcessContext*>(record.data());
    modular.BeginContext(nullptr, context);
    std::vector<float> l = benchsupport::Noise(n, 7u), r = benchsupport::Noise(n, 8u), ol(l.size()), orr(r.size());
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    for (auto _ : state) {
        modular.ProcessModule(nullptr, context, ins, outs, n, true);
        benchmark::DoNotOptimize(ol.data());
    }
    context->~KProcessContext();
    SetNsPerFrame(state, n);
}

// The list set up for blocks of n with four modules from factory, in a
// shuffled order.
void SetUpOrder(KOrder& order, std::unique_ptr<KAudioPlugin> (*factory)(), int n) {
    KModuleType type;
    type.key = KString("PassThrough");
    type.factory = factory;
    type.inputMode = 2;
    const KModuleType& row = order.Registry().Add(type);
    order.Initialize();
    order.SetHostSampleRate(48000.0);
    order.SetRequestedBlockSize(n);
    for (int i = 0; i < 4; ++i) order.AddModule(row, false);
    order.Order().SetCount(4);
    order.SetOrderCode(17);
    order.Setup();
}

// Host channel tables of the list's layout over two channels of n.
struct OrderBuffers {
    OrderBuffers(const KOrder& order, int n)
        : l(benchsupport::Noise(n, 7u)),
          r(benchsupport::Noise(n, 8u)),
          ol(l.size()),
          orr(r.size()),
          ins(static_cast<std::size_t>(2 * order.GetChannelStride()), nullptr),
          outs(static_cast<std::size_t>(order.GetChannelStride()), nullptr) {
        ins[0] = l.data();
        ins[1] = r.data();
        outs[0] = ol.data();
        outs[1] = orr.data();
    }
    std::vector<float> l, r, ol, orr;
    std::vector<float*> ins, outs;
};

void BM_OrderFourPassThrough(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KOrder order;
    SetUpOrder(order, &MakePassThrough, n);
    OrderBuffers b(order, n);
    for (auto _ : state) {
        order.ProcessBasicPlugin(b.ins.data(), b.outs.data(), n);
        benchmark::DoNotOptimize(b.ol.data());
    }
    SetNsPerFrame(state, n);
}

std::unique_ptr<KAudioPlugin> MakeContextPassThrough() { return std::make_unique<ContextPassThrough>(); }

// The list run through one laid-out context (no meters on this path).
void BM_OrderFourPassThroughContext(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KOrder order;
    SetUpOrder(order, &MakeContextPassThrough, n);
    std::vector<std::max_align_t> record(
        static_cast<std::size_t>(order.GetContextSize(nullptr)) / sizeof(std::max_align_t) + 1);
    order.GetContextSize(record.data());
    auto* context = reinterpret_cast<KProcessContext*>(record.data());
    order.BeginContext(nullptr, context);
    OrderBuffers b(order, n);
    for (auto _ : state) {
        order.ProcessModule(nullptr, context, b.ins.data(), b.outs.data(), n, true);
        benchmark::DoNotOptimize(b.ol.data());
    }
    context->~KProcessContext();
    SetNsPerFrame(state, n);
}

}  // namespace

BENCHMARK(BM_CopyBaseline)->Arg(64)->Arg(512);
BENCHMARK(BM_FourPassThroughDirect)->Arg(64)->Arg(512);
BENCHMARK(BM_ModularFourPassThrough)->Arg(64)->Arg(512);
BENCHMARK(BM_ModularFourPassThroughContext)->Arg(64)->Arg(512);
BENCHMARK(BM_OrderFourPassThrough)->Arg(64)->Arg(512);
BENCHMARK(BM_OrderFourPassThroughContext)->Arg(64)->Arg(512);

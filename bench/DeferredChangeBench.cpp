// ns per meter change that an editor listens to: made inside an audio block
// (a late post, coalesced until the GUI's next drain) and outside one (the
// event lock tried, an entry in the main queue), each beside its baseline in
// the same run, meters nobody listens to (inside a block the baseline holds
// the block frame's own cost, spread over the changes). 64 meters change per 32-sample block;
// the queue is drained before and after the timed loop, as a GUI tick
// would, so the loop sees what the audio thread sees between two ticks.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/ParameterTestSupport.h"
#include "../tests/support/PassThroughPlugin.h"
#include "../tests/support/TestHostAdapter.h"
#include "core/events/KEventLock.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

namespace {

constexpr int kMeters = 64;
constexpr int kFrames = 32;

using Meters = std::vector<std::unique_ptr<KParameterDoubleOf<KValueDouble>>>;

class MeterBlockPlugin : public testsupport::PassThroughPlugin {
public:
    MeterBlockPlugin() {
        for (int i = 0; i < kMeters; ++i)
            meters.push_back(std::make_unique<KParameterDoubleOf<KValueDouble>>(0.0, 0.0, 1.0));
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, count);
        Move(meters, flip);
    }
    static void Move(Meters& meters, bool& flip) {
        flip = !flip;
        for (auto& m : meters) m->SetNormalizedValue(flip ? 0.25 : 0.75);
    }
    Meters meters;
    bool flip = false;
};

void SetNsPerChange(benchmark::State& state) {
    state.counters["per_change"] = benchmark::Counter(static_cast<double>(state.iterations() * kMeters),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Run(benchmark::State& state, bool listened, bool inBlock) {
    SetEventLockingEnabled(true);
    auto owned = std::make_unique<MeterBlockPlugin>();
    MeterBlockPlugin* plugin = owned.get();
    EventCounter editor;
    if (listened)
        for (auto& m : plugin->meters) m->OnChangeDeferred().AddHandler(&editor, &EventCounter::On);
    testsupport::TestHostAdapter host(std::move(owned));
    host.Configure(48000.0, 2, 2);
    std::vector<float> l(kFrames, 0.25f), r(l), ol(l), orr(l);
    const std::vector<float*> ins{l.data(), r.data()}, outs{ol.data(), orr.data()};
    RunMainQueue();
    for (auto _ : state) {
        if (inBlock) {
            host.Process(ins, outs, kFrames);
        } else {
            MeterBlockPlugin::Move(plugin->meters, plugin->flip);
        }
        benchmark::ClobberMemory();
    }
    RunMainQueue();
    SetNsPerChange(state);
    SetEventLockingEnabled(false);
}

void BM_Baseline_UnheardMetersInBlock(benchmark::State& state) { Run(state, false, true); }
void BM_HeardMetersInBlock(benchmark::State& state) { Run(state, true, true); }
void BM_Baseline_UnheardMetersOutsideBlock(benchmark::State& state) { Run(state, false, false); }
void BM_HeardMetersOutsideBlock(benchmark::State& state) { Run(state, true, false); }

}  // namespace

BENCHMARK(BM_Baseline_UnheardMetersInBlock);
BENCHMARK(BM_HeardMetersInBlock);
BENCHMARK(BM_Baseline_UnheardMetersOutsideBlock);
BENCHMARK(BM_HeardMetersOutsideBlock);

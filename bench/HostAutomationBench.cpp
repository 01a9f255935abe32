// ns per scheduled parameter point and per interpolated sub-block for a
// plug-in with 23 automated parameters (the product's count of host-visible
// controls). Baselines in the same run: appending the same points to a
// reserved plain array (the least a change queue can cost), and the same
// 512-sample block with nothing scheduled (one piece, no interpolation).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/HostParameterPlugin.h"
#include "../tests/support/TestHostAdapter.h"

namespace {

constexpr int32_t kParameters = 23;
constexpr int32_t kBlock = 512;
constexpr int32_t kStep = 32;  // one point every 32 samples: 16 pieces a block
constexpr int32_t kPointsPerParameter = kBlock / kStep - 1;

void SetNsPer(benchmark::State& state, const char* name, int64_t perIteration) {
    state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations() * perIteration),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Rig {
    Rig() {
        auto p = std::make_unique<testsupport::HostParameterPlugin>();
        for (int32_t i = 0; i < kParameters; ++i) p->AddValue("Control");
        p->SetRequestedBlockSize(kBlock);
        plugin = p.get();
        host = std::make_unique<testsupport::TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        ins[0] = l.data();
        ins[1] = r.data();
        outs[0] = ol.data();
        outs[1] = orr.data();
        host->ProcessAudio(ins, outs, kBlock);
    }
    void Schedule(int32_t round) {
        for (int32_t p = 0; p < kParameters; ++p) {
            for (int32_t k = 1; k <= kPointsPerParameter; ++k) {
                plugin->ScheduleParameterChange(k * kStep, p, ((k + p + round) % 17) / 17.0);
            }
        }
    }
    testsupport::HostParameterPlugin* plugin;
    std::unique_ptr<testsupport::TestHostAdapter> host;
    std::vector<float> l = std::vector<float>(kBlock, 0.25f), r = l, ol = l, orr = l;
    float* ins[2];
    float* outs[2];
};

void BM_SchedulePoints(benchmark::State& state) {
    Rig rig;
    int32_t round = 0;
    for (auto _ : state) {
        rig.Schedule(round++);
        rig.plugin->ClearAutomationEvents();
    }
    SetNsPer(state, "per_point", kParameters * kPointsPerParameter);
}

void BM_Baseline_AppendPoints(benchmark::State& state) {
    struct Point {
        int32_t row;
        int32_t position;
        double value;
    };
    std::vector<Point> points;
    points.reserve(kParameters * kPointsPerParameter);
    int32_t round = 0;
    for (auto _ : state) {
        points.clear();
        for (int32_t p = 0; p < kParameters; ++p) {
            for (int32_t k = 1; k <= kPointsPerParameter; ++k) {
                points.push_back({p, k * kStep, ((k + p + round) % 17) / 17.0});
            }
        }
        ++round;
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    SetNsPer(state, "per_point", kParameters * kPointsPerParameter);
}

// The block alone (scheduling is left out of the timing): 16 pieces, 23
// parameters set before each. The pause costs a little against 16 pieces.
void BM_InterpolatedBlock(benchmark::State& state) {
    Rig rig;
    int32_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Schedule(round++);
        state.ResumeTiming();
        rig.host->ProcessAudio(rig.ins, rig.outs, kBlock);
        benchmark::ClobberMemory();
    }
    SetNsPer(state, "per_subblock", kBlock / kStep);
    SetNsPer(state, "per_block", 1);
}

void BM_Baseline_UnautomatedBlock(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        rig.host->ProcessAudio(rig.ins, rig.outs, kBlock);
        benchmark::ClobberMemory();
    }
    SetNsPer(state, "per_block", 1);
}

}  // namespace

BENCHMARK(BM_Baseline_AppendPoints);
BENCHMARK(BM_SchedulePoints);
BENCHMARK(BM_Baseline_UnautomatedBlock);
BENCHMARK(BM_InterpolatedBlock);

// Saving and loading the host chunk of a plug-in with 200 parameters at
// random values, beside the baseline of the same tree saved and loaded as
// plain compressed KBX (no store, no locks, no set-up, no host sweep): the
// difference is what the state store adds around the document.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/StatePlugin.h"
#include "../tests/support/TestHostAdapter.h"
#include "support/ChunkBenchSupport.h"

namespace {

constexpr int32_t kParameters = 200;

struct BenchHost {
    BenchHost() {
        // The state plug-in brings eight parameters of its own.
        auto p = std::make_unique<testsupport::StatePlugin>(kParameters - 8);
        plugin = p.get();
        host = std::make_unique<testsupport::TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        plugin->Randomize(1);
        chunk = benchsupport::SaveChunk(*plugin);
    }
    testsupport::StatePlugin* plugin;
    std::unique_ptr<testsupport::TestHostAdapter> host;
    std::vector<uint8_t> chunk;
};

BenchHost& Host() {
    static BenchHost host;
    return host;
}

void BM_ChunkSave(benchmark::State& state) {
    BenchHost& h = Host();
    benchsupport::RunChunkSave(state, *h.plugin, h.chunk);
    state.counters["parameters"] = h.plugin->GetParameterCount();
}

void BM_ChunkLoad(benchmark::State& state) {
    BenchHost& h = Host();
    benchsupport::RunChunkLoad(state, *h.plugin, *h.host, h.chunk);
}

void BM_BaselineKbxSave(benchmark::State& state) { benchsupport::RunBaselineKbxSave(state, Host().chunk); }

void BM_BaselineKbxLoad(benchmark::State& state) { benchsupport::RunBaselineKbxLoad(state, Host().chunk); }

}  // namespace

BENCHMARK(BM_ChunkSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineKbxSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChunkLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineKbxLoad)->Unit(benchmark::kMicrosecond);

// Saving and loading the host chunk of a plug-in with 200 parameters at
// random values, beside the baseline of the same tree saved and loaded as
// plain compressed KBX (no store, no locks, no set-up, no host sweep): the
// difference is what the state store adds around the document.
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "plugin/state/KHostChunk.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/StatePlugin.h"
#include "../tests/support/TestHostAdapter.h"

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
        KMemoryStream out;
        SavePluginSettings(*plugin, out);
        chunk.assign(out.GetData(), out.GetData() + out.GetSize());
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
    for (auto _ : state) {
        KMemoryStream out;
        benchmark::DoNotOptimize(SavePluginSettings(*h.plugin, out));
        benchmark::DoNotOptimize(out.GetSize());
    }
    state.counters["parameters"] = h.plugin->GetParameterCount();
    state.counters["chunk_bytes"] = static_cast<double>(h.chunk.size());
}

void BM_ChunkLoad(benchmark::State& state) {
    BenchHost& h = Host();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadPluginSettings(*h.plugin, h.chunk.data(), static_cast<int64_t>(h.chunk.size())));
        h.host->edits.clear();
    }
}

// Baseline: the same tree, compressed KBX out and in, nothing else.
void BM_BaselineKbxSave(benchmark::State& state) {
    BenchHost& h = Host();
    KXmlNode tree;
    KMemoryStream in;
    in.Attach(h.chunk.data(), static_cast<int64_t>(h.chunk.size()));
    tree.Load(in);
    for (auto _ : state) {
        KMemoryStream out;
        tree.SaveKBX(out, true);
        benchmark::DoNotOptimize(out.GetSize());
    }
}

void BM_BaselineKbxLoad(benchmark::State& state) {
    BenchHost& h = Host();
    for (auto _ : state) {
        KMemoryStream in;
        in.Attach(h.chunk.data(), static_cast<int64_t>(h.chunk.size()));
        KXmlNode tree;
        tree.Load(in);
        benchmark::DoNotOptimize(tree.Attributes().Count());
    }
}

}  // namespace

BENCHMARK(BM_ChunkSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineKbxSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChunkLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineKbxLoad)->Unit(benchmark::kMicrosecond);

// Saving and loading the host chunk of a plug-in with 23 multiparameters,
// each named and linked to two targets, beside the baseline of the same tree
// saved and loaded as plain compressed KBX: the difference is what the state
// store adds, here including the section passes and the host table rebuilt
// between them.
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "plugin/state/KHostChunk.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/MultiParameterPlugin.h"
#include "../tests/support/TestHostAdapter.h"

namespace {

using testsupport::MultiParameterPlugin;

struct BenchHost {
    BenchHost() {
        auto p = std::make_unique<MultiParameterPlugin>();
        plugin = p.get();
        host = std::make_unique<testsupport::TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        for (int32_t i = 0; i < MultiParameterPlugin::kProductCount; ++i) {
            KMultiParameter& mp = plugin->Mp(i);
            mp.SetName(KString::FromInteger(i));
            for (int32_t k = 0; k < 2; ++k) {
                MultiParameterLink& link =
                    mp.AddMultiLink(KString::FromLatin1(MultiParameterPlugin::kTargets[(i + k) % 6]));
                link.SetValue(0.1 * k);
                link.SetMaxValue(0.9);
            }
            if (mp.Value().SetNormalizedValue(i / 23.0)) mp.Value().NotifyChanged(i / 23.0);
        }
        KMemoryStream out;
        SavePluginSettings(*plugin, out);
        chunk.assign(out.GetData(), out.GetData() + out.GetSize());
    }
    MultiParameterPlugin* plugin;
    std::unique_ptr<testsupport::TestHostAdapter> host;
    std::vector<uint8_t> chunk;
};

BenchHost& Host() {
    static BenchHost host;
    return host;
}

void BM_MultiParameterChunkSave(benchmark::State& state) {
    BenchHost& h = Host();
    for (auto _ : state) {
        KMemoryStream out;
        benchmark::DoNotOptimize(SavePluginSettings(*h.plugin, out));
        benchmark::DoNotOptimize(out.GetSize());
    }
    state.counters["chunk_bytes"] = static_cast<double>(h.chunk.size());
}

void BM_MultiParameterChunkLoad(benchmark::State& state) {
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
        benchmark::DoNotOptimize(tree.GetChildCount());
    }
}

}  // namespace

BENCHMARK(BM_MultiParameterChunkSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineKbxSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MultiParameterChunkLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineKbxLoad)->Unit(benchmark::kMicrosecond);

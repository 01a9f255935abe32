#pragma once
// What the host-chunk benchmarks share: saving and loading a plug-in's chunk
// through the state store, and the baseline of the same tree saved and
// loaded as plain compressed KBX (no store, no locks, no set-up, no host
// sweep), so the difference is what the store adds around the document.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "plugin/state/KHostChunk.h"

#include "../tests/support/TestHostAdapter.h"

namespace benchsupport {

inline std::vector<uint8_t> SaveChunk(KAudioPlugin& plugin) {
    KMemoryStream out;
    SavePluginSettings(plugin, out);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

inline void RunChunkSave(benchmark::State& state, KAudioPlugin& plugin, const std::vector<uint8_t>& chunk) {
    for (auto _ : state) {
        KMemoryStream out;
        benchmark::DoNotOptimize(SavePluginSettings(plugin, out));
        benchmark::DoNotOptimize(out.GetSize());
    }
    state.counters["chunk_bytes"] = static_cast<double>(chunk.size());
}

// The host's edit log is emptied after each load so it does not grow.
inline void RunChunkLoad(benchmark::State& state, KAudioPlugin& plugin, testsupport::TestHostAdapter& host,
                         const std::vector<uint8_t>& chunk) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadPluginSettings(plugin, chunk.data(), static_cast<int64_t>(chunk.size())));
        host.edits.clear();
    }
}

inline void RunBaselineKbxSave(benchmark::State& state, const std::vector<uint8_t>& chunk) {
    KXmlNode tree;
    KMemoryStream in;
    in.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
    tree.Load(in);
    for (auto _ : state) {
        KMemoryStream out;
        tree.SaveKBX(out, true);
        benchmark::DoNotOptimize(out.GetSize());
    }
}

inline void RunBaselineKbxLoad(benchmark::State& state, const std::vector<uint8_t>& chunk) {
    for (auto _ : state) {
        KMemoryStream in;
        in.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
        KXmlNode tree;
        tree.Load(in);
        benchmark::DoNotOptimize(tree.GetChildCount());
    }
}

}  // namespace benchsupport

#pragma once
// Helpers the per-frame plug-in benchmarks share: a repeatable noise signal
// and the "per_frame" counter (seconds per stereo frame, printed with its SI
// prefix, "2.3n" = 2.3 ns).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/vector/KVec.h"

namespace benchsupport {

// n samples of uniform noise in [-0.5, 0.5) from a linear congruential
// generator started at seed.
inline std::vector<float> Noise(int n, unsigned seed) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>((seed >> 8) * (1.0 / 16777216.0) - 0.5);
    }
    return v;
}

inline void SetNsPerFrame(benchmark::State& state, int64_t framesPerIteration) {
    state.SetItemsProcessed(state.iterations() * framesPerIteration);
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations() * framesPerIteration),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The baseline of the per-frame benchmarks: copying two channels of noise
// (started at seed) of state.range(0) samples, what a pass-through costs at
// least.
inline void CopyStereoBaseline(benchmark::State& state, unsigned seed) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> l = Noise(n, seed), r = Noise(n, seed), ol(l.size()), orr(r.size());
    for (auto _ : state) {
        KVec::Copy(l.data(), ol.data(), n);
        KVec::Copy(r.data(), orr.data(), n);
        benchmark::ClobberMemory();
    }
    SetNsPerFrame(state, n);
}

}  // namespace benchsupport

#pragma once
// Helpers the per-frame plug-in benchmarks share: a repeatable noise signal
// and the "per_frame" counter (seconds per stereo frame, printed with its SI
// prefix, "2.3n" = 2.3 ns).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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

}  // namespace benchsupport

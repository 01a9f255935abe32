// ns per sample of the filter kernels and the moving sum on host-sized blocks.
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/filters/KMovingSum.h"
#include "dsp/simd/filters/IirSectionKernels.h"
#include "dsp/simd/filters/KBiquadFilter.h"

namespace {

std::vector<float> Noise(int n) {
    std::vector<float> v(n);
    unsigned seed = 1;
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>((seed >> 8) * (1.0 / 16777216.0) - 0.5);
    }
    return v;
}

void SetNsPerSample(benchmark::State& state, int64_t samplesPerIteration) {
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
    // Seconds per sample, printed with its SI prefix (e.g. "2.3n" = 2.3 ns).
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations() * samplesPerIteration),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Biquad(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KBiquadFilter f;
    f.Design(0, 6.0, 1000.0, 48000.0, 1.0);
    double st[4] = {};
    std::vector<float> buf = Noise(n);
    for (auto _ : state) {
        SimdKernels::IirSection02(&f, st, buf.data(), buf.data(), n);
        benchmark::ClobberMemory();
    }
    SetNsPerSample(state, n);
}
BENCHMARK(BM_Biquad)->Arg(64)->Arg(4096);

// A 4-section cascade per channel; range(1) = channels, range(2) = pair flag.
void BM_Cascade4(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    const uint8_t pair = static_cast<uint8_t>(state.range(2));
    std::vector<KBiquadFilter> s(4);
    for (int k = 0; k < 4; ++k) s[k].Design(4, 0.0, 18000.0, 96000.0, 0.54 + 0.3 * k);
    s[0].pairAllowed = 1;
    std::vector<std::vector<double>> states(channels, std::vector<double>(16, 0.0));
    std::vector<std::vector<float>> bufs(channels, Noise(n));
    for (auto _ : state) {
        for (int c = 0; c < channels; ++c) {
            SimdKernels::IirSection09(s.data(), states[c].data(), 4, bufs[c].data(), bufs[c].data(), n, pair);
        }
        benchmark::ClobberMemory();
    }
    SetNsPerSample(state, static_cast<int64_t>(n) * channels);
}
BENCHMARK(BM_Cascade4)->ArgNames({"block", "channels", "pair"})->ArgsProduct({{64, 4096}, {1, 2}, {0, 1}});

void BM_MovingSum(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    KMovingSum sum;
    sum.SetLength(static_cast<double>(state.range(1)));
    std::vector<float> in = Noise(n), out(n);
    for (float& x : in) x = x * x;
    for (auto _ : state) {
        sum.ProcessAverage(in.data(), out.data(), n);
        benchmark::ClobberMemory();
    }
    SetNsPerSample(state, n);
}
BENCHMARK(BM_MovingSum)->ArgNames({"block", "window"})->ArgsProduct({{64, 4096}, {8, 1024, 48000}});

}  // namespace

// Filtering one period of a waveform table (8192 points) with the circular
// FIR: the direct multiply-add passes and the FFT path at kernels of 2n + 1
// taps around the switch (n = 31), beside a baseline: the definition's
// modular-index loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/filters/KCircularFIR.h"

namespace {

constexpr int32_t kTable = 8192;

std::vector<float> Table() {
    std::vector<float> v(kTable);
    unsigned seed = 3;
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>((seed >> 8) * (1.0 / 16777216.0) - 0.5);
    }
    return v;
}

std::vector<float> Kernel(int32_t n) {
    std::vector<float> h(2 * n + 1);
    for (int32_t j = 0; j <= n; ++j) h[j] = h[2 * n - j] = 1.0f / static_cast<float>(2 * n + 1);
    return h;
}

void BM_CircularFIR(benchmark::State& state, bool fft) {
    const auto n = static_cast<int32_t>(state.range(0));
    const std::vector<float> h = Kernel(n);
    std::vector<float> table = Table(), out(kTable);
    KCircularFIR fir;
    fir.SetCoefficients(h.data(), n);
    for (auto _ : state) {
        fir.Process(table.data(), out.data(), kTable, fft);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTable);
}

void BM_CircularFIRDirect(benchmark::State& state) { BM_CircularFIR(state, false); }
void BM_CircularFIRFFT(benchmark::State& state) { BM_CircularFIR(state, true); }

void BM_CircularFIRBaselineLoop(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    const std::vector<float> h = Kernel(n);
    std::vector<float> table = Table(), out(kTable);
    for (auto _ : state) {
        for (int32_t k = 0; k < kTable; ++k) {
            float sum = 0.0f;
            for (int32_t j = 0; j <= 2 * n; ++j) sum += h[j] * table[((k + j - n) % kTable + kTable) % kTable];
            out[k] = sum;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTable);
}

}  // namespace

BENCHMARK(BM_CircularFIRBaselineLoop)->Arg(8)->Arg(31)->Arg(64)->Arg(256);
BENCHMARK(BM_CircularFIRDirect)->Arg(8)->Arg(31)->Arg(64)->Arg(256);
BENCHMARK(BM_CircularFIRFFT)->Arg(31)->Arg(64)->Arg(256);

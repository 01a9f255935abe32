// The detectors' and followers' element-wise passes through the wide kernels
// beside the KVec calls they replace (the baseline, measured in the same
// run), in ns per sample on 32-, 64- and 512-sample blocks: the root of the
// level plus its floor, the moving average's scale and floor, and the gain
// applied to a channel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/simd/vector/VectorF32InPlace.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"

namespace {

struct Levels {
    explicit Levels(int n) : in(static_cast<size_t>(n)), gain(static_cast<size_t>(n)), out(static_cast<size_t>(n)) {
        for (int i = 0; i < n; ++i) {
            in[static_cast<size_t>(i)] = std::fabs(static_cast<float>((i * 37) % 101) * 0.03f - 1.5f);
            gain[static_cast<size_t>(i)] = static_cast<float>((i * 53) % 97) * 0.01f;
        }
    }
    std::vector<float> in, gain, out;
};

void PerSample(benchmark::State& state, int n) {
    state.counters["time_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <bool kKernel>
void BM_RootOfLevel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Levels b(n);
    for (auto _ : state) {
        if (kKernel) {
            SimdKernels::SquareRootOfSum(b.out.data(), b.in.data(), n, 1e-15f);
        } else {
            KVec::AddC(b.in.data(), 1e-15f, b.out.data(), n);
            KVec::SqrtInPlace(b.out.data(), n);
        }
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}

template <bool kKernel>
void BM_AverageScaleAndFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Levels b(n);
    for (auto _ : state) {
        b.out = b.in;
        if (kKernel) {
            SimdKernels::ScaleThenRaiseInPlace(b.out.data(), n, 0.01f, 0.0f);
        } else {
            KVec::MulCInPlace(0.01f, b.out.data(), n);
            KVec::ThresholdLTInPlace(0.0f, b.out.data(), n);
        }
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}

template <bool kKernel>
void BM_ApplyGain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Levels b(n);
    for (auto _ : state) {
        if (kKernel)
            SimdKernels::Multiply(b.out.data(), b.in.data(), b.gain.data(), n);
        else
            KVec::Mul(b.in.data(), b.gain.data(), b.out.data(), n);
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}

#define BLOCKS ->Arg(32)->Arg(64)->Arg(512)
BENCHMARK(BM_RootOfLevel<false>) BLOCKS;
BENCHMARK(BM_RootOfLevel<true>) BLOCKS;
BENCHMARK(BM_AverageScaleAndFloor<false>) BLOCKS;
BENCHMARK(BM_AverageScaleAndFloor<true>) BLOCKS;
BENCHMARK(BM_ApplyGain<false>) BLOCKS;
BENCHMARK(BM_ApplyGain<true>) BLOCKS;

}  // namespace

// Representative float kernels against the naive scalar loop of the same job,
// in ns per sample on 64-, 512- and 4096-sample blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"

namespace {

struct Buffers {
    explicit Buffers(int n) : a(n), b(n), outA(n), outB(n) {
        for (int i = 0; i < n; ++i) {
            a[i] = static_cast<float>((i * 37) % 101) * 0.03f - 1.5f;
            b[i] = static_cast<float>((i * 53) % 97) * 0.02f - 1.0f;
        }
    }
    std::vector<float> a, b, outA, outB;
};

void PerSample(benchmark::State& state, int n) {
    state.counters["time_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Naive loops: the plain per-sample expression, the way a caller would write
// it without the kernel. noinline keeps them out of the benchmark loop.
__attribute__((noinline)) void NaiveGainRamp(float* out, const float* in, int n, double start, double step) {
    for (int i = 0; i < n; ++i) out[i] = in[i] * static_cast<float>(start + i * step);
}
__attribute__((noinline)) void NaiveClamp(float* out, const float* in, int n, float lo, float hi) {
    for (int i = 0; i < n; ++i) {
        float x = in[i] < hi ? in[i] : hi;
        out[i] = x > lo ? x : lo;
    }
}
__attribute__((noinline)) void NaivePan(float* outL, float* outR, const float* inL, const float* inR, int n, float gain,
                                        float pan) {
    for (int i = 0; i < n; ++i) {
        float ll, lr, rl, rr;
        if (pan < 0) {
            ll = gain, lr = -gain * pan, rl = 0, rr = (1 + pan) * gain;
        } else {
            ll = (1 - pan) * gain, lr = 0, rl = pan * gain, rr = gain;
        }
        const float l = inL[i], r = inR[i];
        outL[i] = l * ll + r * lr;
        outR[i] = r * rr + l * rl;
    }
}
__attribute__((noinline)) float NaivePeak(const float* in, int n) {
    float peak = 0.0f;
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::fabs(in[i]));
    return peak;
}
__attribute__((noinline)) float NaiveSmallest(const float* in, int n, float start) {
    for (int i = 0; i < n; ++i) start = std::min(start, in[i]);
    return start;
}
__attribute__((noinline)) void NaiveSqrt(float* x, int n) {
    for (int i = 0; i < n; ++i) x[i] = std::sqrt(x[i]);
}
__attribute__((noinline)) void NaivePower(float* out, const float* const* ch, int n, float g) {
    for (int i = 0; i < n; ++i) out[i] = (ch[1][i] * ch[1][i] + ch[0][i] * ch[0][i]) * g;
}

void BM_GainRamp_Kernel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SimdKernels::MultiplyByRamp(buf.outA.data(), buf.a.data(), n, 0.25, 1e-4));
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}
void BM_GainRamp_Naive(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) {
        NaiveGainRamp(buf.outA.data(), buf.a.data(), n, 0.25, 1e-4);
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}

void BM_Clamp_Kernel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) {
        SimdKernels::ClampBetween(buf.outA.data(), buf.a.data(), n, -1.0f, 1.0f);
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}
void BM_Clamp_Naive(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) {
        NaiveClamp(buf.outA.data(), buf.a.data(), n, -1.0f, 1.0f);
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}

void BM_StereoPan_Kernel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) {
        SimdKernels::Pan(buf.outA.data(), buf.outB.data(), buf.a.data(), buf.b.data(), n, 0.9f, 0.3f, 0, nullptr);
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}
void BM_StereoPan_Naive(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) {
        NaivePan(buf.outA.data(), buf.outB.data(), buf.a.data(), buf.b.data(), n, 0.9f, 0.3f);
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}

void BM_ChannelPower_Kernel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    const float* channels[2] = {buf.a.data(), buf.b.data()};
    for (auto _ : state) {
        SimdKernels::ScaledSumOfSquares(buf.outA.data(), channels, 2, n, 0.5f);
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}
void BM_ChannelPower_Naive(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    const float* channels[2] = {buf.a.data(), buf.b.data()};
    for (auto _ : state) {
        NaivePower(buf.outA.data(), channels, n, 0.5f);
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}

// The meter extremes (largest magnitude, smallest value) and the array square
// root, each beside its plain loop.
void BM_MeterPeak_Kernel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) benchmark::DoNotOptimize(SimdKernels::LargestMagnitude(buf.a.data(), n));
    PerSample(state, n);
}
void BM_MeterPeak_Naive(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) benchmark::DoNotOptimize(NaivePeak(buf.a.data(), n));
    PerSample(state, n);
}
void BM_MeterMinimum_Kernel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) benchmark::DoNotOptimize(SimdKernels::Smallest(buf.a.data(), n, 1.0f));
    PerSample(state, n);
}
void BM_MeterMinimum_Naive(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) benchmark::DoNotOptimize(NaiveSmallest(buf.a.data(), n, 1.0f));
    PerSample(state, n);
}
// The output clamp with its meter peak in one pass, beside the clamp then the
// peak kernel (what a container did after every module).
void BM_ClampWithPeak_Fused(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SimdKernels::ClampWithLargestMagnitude(buf.outA.data(), buf.a.data(), n, -1.0f, 1.0f));
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}
void BM_ClampWithPeak_TwoPasses(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (auto _ : state) {
        SimdKernels::ClampBetween(buf.outA.data(), buf.a.data(), n, -1.0f, 1.0f);
        benchmark::DoNotOptimize(SimdKernels::LargestMagnitude(buf.outA.data(), n));
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}
template <bool kKVec>
void BM_SqrtInPlace(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buffers buf(n);
    for (int i = 0; i < n; ++i) buf.outB[i] = std::fabs(buf.b[i]);  // levels are never negative
    for (auto _ : state) {
        buf.outA = buf.outB;
        if (kKVec)
            KVec::SqrtInPlace(buf.outA.data(), n);
        else
            NaiveSqrt(buf.outA.data(), n);
        benchmark::ClobberMemory();
    }
    PerSample(state, n);
}
void BM_SqrtInPlace_KVec(benchmark::State& state) { BM_SqrtInPlace<true>(state); }
void BM_SqrtInPlace_Naive(benchmark::State& state) { BM_SqrtInPlace<false>(state); }

#define BLOCKS ->Arg(64)->Arg(512)->Arg(4096)
BENCHMARK(BM_GainRamp_Kernel) BLOCKS;
BENCHMARK(BM_GainRamp_Naive) BLOCKS;
BENCHMARK(BM_Clamp_Kernel) BLOCKS;
BENCHMARK(BM_Clamp_Naive) BLOCKS;
BENCHMARK(BM_StereoPan_Kernel) BLOCKS;
BENCHMARK(BM_StereoPan_Naive) BLOCKS;
BENCHMARK(BM_ChannelPower_Kernel) BLOCKS;
BENCHMARK(BM_ChannelPower_Naive) BLOCKS;
BENCHMARK(BM_MeterPeak_Kernel) BLOCKS;
BENCHMARK(BM_MeterPeak_Naive) BLOCKS;
BENCHMARK(BM_ClampWithPeak_Fused) BLOCKS;
BENCHMARK(BM_ClampWithPeak_TwoPasses) BLOCKS;
BENCHMARK(BM_MeterMinimum_Kernel) BLOCKS;
BENCHMARK(BM_MeterMinimum_Naive) BLOCKS;
BENCHMARK(BM_SqrtInPlace_KVec) BLOCKS;
BENCHMARK(BM_SqrtInPlace_Naive) BLOCKS;

}  // namespace

// ns per sample of the filter kernels and the moving sum on host-sized blocks.
// The several-channel section runs beside its baselines: the one-channel
// kernel channel by channel, and for two channels an interleaved layout (the
// caller interleaves, a two-lane loop over the frames, the caller splits);
// the moving sum beside the sample-by-sample running sum it replaces.
#include <benchmark/benchmark.h>

#include <emmintrin.h>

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

// Two channels interleaved, one SSE2 lane each, the recursion as the kernels
// run it (the limit behind a branch).
void InterleavedStereoSection(const double* c, double* s0, double* s1, float* frames, int n) {
    const __m128d c0 = _mm_set1_pd(c[0]), c1 = _mm_set1_pd(c[1]), c2 = _mm_set1_pd(c[2]);
    const __m128d c3 = _mm_set1_pd(c[3]), c4 = _mm_set1_pd(c[4]);
    const __m128d limit = _mm_set1_pd(100000.0), sign = _mm_set1_pd(-0.0);
    __m128d y1 = _mm_setr_pd(s0[0], s1[0]), x1 = _mm_setr_pd(s0[1], s1[1]);
    __m128d y2 = _mm_setr_pd(s0[2], s1[2]), x2 = _mm_setr_pd(s0[3], s1[3]);
    for (int i = 0; i < n; ++i) {
        const __m128d x = _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(frames + 2 * i))));
        __m128d y =
            _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(c0, x), _mm_mul_pd(c2, x1)), _mm_mul_pd(c4, x2)),
                                  _mm_mul_pd(c1, y1)),
                       _mm_mul_pd(c3, y2));
        if (_mm_movemask_pd(_mm_cmpgt_pd(_mm_andnot_pd(sign, y), limit)) != 0)
            y = _mm_max_pd(_mm_sub_pd(_mm_setzero_pd(), limit), _mm_min_pd(limit, y));
        _mm_store_sd(reinterpret_cast<double*>(frames + 2 * i), _mm_castps_pd(_mm_cvtpd_ps(y)));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    _mm_storel_pd(&s0[0], y1);
    _mm_storeh_pd(&s1[0], y1);
    _mm_storel_pd(&s0[1], x1);
    _mm_storeh_pd(&s1[1], x1);
    _mm_storel_pd(&s0[2], y2);
    _mm_storeh_pd(&s1[2], y2);
    _mm_storel_pd(&s0[3], x2);
    _mm_storeh_pd(&s1[3], x2);
}

// range(1) = channels; range(2) = form: 0 the one-channel kernel per
// channel, 1 the several-channel kernel on the planar buffers, 2 (two
// channels) interleave, the interleaved loop, split.
void BM_BiquadChannels(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    const int form = static_cast<int>(state.range(2));
    if (form == 2 && channels != 2) {
        state.SkipWithError("the interleaved form is for two channels");
        return;
    }
    KBiquadFilter f;
    f.Design(5, 0.0, 10.0, 48000.0, 0.7071067811865476);
    std::vector<std::vector<double>> states(channels, std::vector<double>(4, 0.0));
    std::vector<std::vector<float>> bufs(channels, Noise(n));
    std::vector<double*> s(channels);
    std::vector<float*> out(channels);
    std::vector<const float*> in(channels);
    for (int c = 0; c < channels; ++c) {
        s[c] = states[c].data();
        out[c] = bufs[c].data();
        in[c] = out[c];
    }
    std::vector<float> frames(2 * static_cast<size_t>(n));
    for (auto _ : state) {
        if (form == 0) {
            for (int c = 0; c < channels; ++c) SimdKernels::IirSection02(&f, s[c], in[c], out[c], n);
        } else if (form == 1) {
            SimdKernels::IirSectionChannels(&f, s.data(), in.data(), out.data(), channels, n);
        } else {
            for (int i = 0; i < n; ++i) {
                frames[2 * i] = out[0][i];
                frames[2 * i + 1] = out[1][i];
            }
            InterleavedStereoSection(f.c, s[0], s[1], frames.data(), n);
            for (int i = 0; i < n; ++i) {
                out[0][i] = frames[2 * i];
                out[1][i] = frames[2 * i + 1];
            }
        }
        benchmark::ClobberMemory();
    }
    SetNsPerSample(state, static_cast<int64_t>(n) * channels);
}
BENCHMARK(BM_BiquadChannels)
    ->ArgNames({"block", "channels", "form"})
    ->ArgsProduct({{32, 512}, {2}, {0, 1, 2}})
    ->ArgsProduct({{512}, {1, 3, 4, 8, 16}, {0, 1}});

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
BENCHMARK(BM_MovingSum)->ArgNames({"block", "window"})->ArgsProduct({{64, 512, 4096}, {4, 8, 960, 48000}});

// The baseline: the running sum one sample at a time (a chain of two
// dependent additions per sample), the average's scale and floor after.
void BM_MovingSumSampleLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int length = static_cast<int>(state.range(1));
    std::vector<float> ring(static_cast<size_t>(length), 0.0f);
    std::vector<float> in = Noise(n), out(n);
    for (float& x : in) x = x * x;
    const float gain = 1.0f / static_cast<float>(length);
    double sum = 0.0;
    int w = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const float old = ring[static_cast<size_t>(w)];
            ring[static_cast<size_t>(w)] = in[static_cast<size_t>(i)];
            sum = (sum - static_cast<double>(old)) + static_cast<double>(in[static_cast<size_t>(i)]);
            out[static_cast<size_t>(i)] = static_cast<float>(sum);
            if (++w == length) w = 0;
        }
        for (int i = 0; i < n; ++i) {
            const float m = out[static_cast<size_t>(i)] * gain;
            out[static_cast<size_t>(i)] = m < 0.0f ? 0.0f : m;
        }
        benchmark::ClobberMemory();
    }
    SetNsPerSample(state, n);
}
BENCHMARK(BM_MovingSumSampleLoop)->ArgNames({"block", "window"})->ArgsProduct({{64, 512, 4096}, {4, 8, 960, 48000}});

}  // namespace

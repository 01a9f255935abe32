// Real FFT cost: KFFT (packed order, in place) with each build of its engine
// this processor runs, beside the FFT library the engine replaced called
// directly and beside FFTW as the reference point; and the cost per sample
// of an FFT block convolution with a 4096-tap response.
#include "dsp/spectral/KFFTConvolution.h"
#include "dsp/spectral/fft/RealFFTFamily.h"
#include "platform/fft/KFFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kiss_fftr.h>

#include <random>
#include <vector>

namespace {

std::vector<float> Noise(int n) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) { v = dist(rng); }
    return x;
}

// One forward and one inverse transform of range(0) points a turn.
void TimeForwardInverse(benchmark::State& state, KFFT& fft) {
    const int n = static_cast<int>(state.range(0));
    fft.SetSize(n);
    std::vector<float> data = Noise(n);
    for (auto _ : state) {
        fft.Forward(data.data());
        fft.Inverse(data.data());
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["ns_per_transform"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_KFFT_ForwardInverse(benchmark::State& state) {
    KFFT fft;
    TimeForwardInverse(state, fft);
}

// The same with the engine's build of index range(1) (0 base, 1 AVX2,
// 2 AVX-512), skipped where the processor lacks it.
void BM_KFFTBuild_ForwardInverse(benchmark::State& state) {
    const KRealFFTBuild* builds[3] = {};
    const int32_t count = RealFFTBuilds::RunnableBuilds(builds, 3);
    if (state.range(1) >= count) {
        state.SkipWithError("build not runnable here");
        return;
    }
    KFFT fft;
    fft.SetBuild(*builds[state.range(1)]);
    TimeForwardInverse(state, fft);
    state.SetLabel(builds[state.range(1)]->name);
}

void BM_KissDirect_ForwardInverse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kiss_fftr_cfg forward = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    kiss_fftr_cfg inverse = kiss_fftr_alloc(n, 1, nullptr, nullptr);
    std::vector<float> data = Noise(n);
    std::vector<kiss_fft_cpx> bins(static_cast<std::size_t>(n / 2 + 1));
    const float scale = 1.0f / static_cast<float>(n);
    for (auto _ : state) {
        kiss_fftr(forward, data.data(), bins.data());
        kiss_fftri(inverse, bins.data(), data.data());
        for (float& v : data) { v *= scale; }
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["ns_per_transform"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kiss_fftr_free(forward);
    kiss_fftr_free(inverse);
}

// FFTW's in-place real "halfcomplex" transforms (r2r), planned with
// FFTW_MEASURE: the fastest comparable form it offers.
void BM_FFTW_ForwardInverse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    float* data = fftwf_alloc_real(static_cast<std::size_t>(n));
    fftwf_plan forward = fftwf_plan_r2r_1d(n, data, data, FFTW_R2HC, FFTW_MEASURE);
    fftwf_plan inverse = fftwf_plan_r2r_1d(n, data, data, FFTW_HC2R, FFTW_MEASURE);
    const std::vector<float> x = Noise(n);
    std::copy(x.begin(), x.end(), data);
    const float scale = 1.0f / static_cast<float>(n);
    for (auto _ : state) {
        fftwf_execute(forward);
        fftwf_execute(inverse);
        for (int i = 0; i < n; ++i) { data[i] *= scale; }
        benchmark::DoNotOptimize(data);
    }
    state.counters["ns_per_transform"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(data);
}

void BM_KFFTConvolution_4096Taps(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    KFFTConvolution filter;
    const std::vector<float> taps = Noise(4096);
    filter.ImpulseResponse().SetCount(4096);
    std::copy(taps.begin(), taps.end(), filter.ImpulseResponse().Data());
    filter.PrepareSpectrum();
    KFFTConvolutionState channel;
    std::vector<float> buffer = Noise(block);
    for (auto _ : state) {
        filter.Process(channel, buffer.data(), buffer.data(), block);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * block,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_KFFT_ForwardInverse)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(BM_KFFTBuild_ForwardInverse)->ArgsProduct({{1024, 4096, 16384}, {0, 1, 2}});
BENCHMARK(BM_KissDirect_ForwardInverse)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(BM_FFTW_ForwardInverse)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(BM_KFFTConvolution_4096Taps)->Arg(64)->Arg(512)->Arg(4096);

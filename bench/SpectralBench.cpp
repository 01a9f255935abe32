// Cost per sample of the short-time Fourier processor (N 2048, overlap 0.75,
// a hook that passes the spectrum on), of the spectral splitter built on it,
// of pitch detection fed 512-sample blocks, and of the phase-warp renderer.
#include "dsp/simd/curves/PhaseWarpRenderer.h"
#include "dsp/spectral/frames/KFFTProcessor.h"
#include "dsp/spectral/pitch/KPitchAnalyzer.h"
#include "dsp/spectral/splitter/KSpectralSplitter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kBlock = 512;

std::vector<float> Tone(int n) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * i / 48000.0) +
                                  0.1 * std::sin(2.0 * std::numbers::pi * 1337.0 * i / 48000.0));
    }
    return x;
}

void SetPerSample(benchmark::State& state, int samplesPerIteration) {
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * samplesPerIteration,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class PassThrough : public KFFTProcessor {
protected:
    void ProcessSpectrum(float* const* in, float* const* out, int32_t n) override {
        std::copy(in[0], in[0] + n, out[0]);
    }
};

void BM_FFTProcessor_N2048_Overlap075(benchmark::State& state) {
    PassThrough p;
    p.SetFrameSize(2048);
    p.SetOverlap(0.75);
    p.Setup();
    p.Reset();
    const std::vector<float> x = Tone(kBlock);
    std::vector<float> y(kBlock);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    for (auto _ : state) {
        p.Process(in, out, kBlock);
        benchmark::DoNotOptimize(y.data());
    }
    SetPerSample(state, kBlock);
}
BENCHMARK(BM_FFTProcessor_N2048_Overlap075);

void BM_SpectralSplitter_ThreeBands(benchmark::State& state) {
    KSpectralSplitterSettings settings;
    settings.mode = static_cast<int32_t>(state.range(0));
    settings.bands = 3;
    settings.frameSize = 2048;
    settings.sampleRate = 48000.0;
    settings.steepness = 1.0;
    settings.boundaries.Add(-40.0);
    settings.boundaries.Add(-20.0);
    KSpectralSplitter splitter;
    splitter.Configure(settings);
    splitter.Reset();
    const std::vector<float> x = Tone(kBlock);
    std::vector<float> y(kBlock);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    for (auto _ : state) {
        for (int32_t b = 0; b < 3; ++b) { splitter.Process(b, in, out, kBlock); }
        benchmark::DoNotOptimize(y.data());
    }
    SetPerSample(state, kBlock);
}
BENCHMARK(BM_SpectralSplitter_ThreeBands)->Arg(0)->Arg(1);

void BM_PitchDetection_Block512(benchmark::State& state) {
    KPitchAnalyzer p;
    p.SetFrameSize(static_cast<int32_t>(state.range(0)));
    p.SetSampleRate(48000.0);
    p.Setup();
    const std::vector<float> x = Tone(48000);
    std::size_t at = 0;
    for (auto _ : state) {
        p.Process(x.data() + at, kBlock);
        at = at + 2 * kBlock <= x.size() ? at + kBlock : 0;
        benchmark::DoNotOptimize(p.Analysis().GetDetectedFrequency());
    }
    SetPerSample(state, kBlock);
}
BENCHMARK(BM_PitchDetection_Block512)->Arg(2048)->Arg(4096);

void BM_PhaseWarpRender(benchmark::State& state) {
    std::vector<float> storage(SimdKernels::kWavetableAllocation);
    for (int k = 0; k < SimdKernels::kWavetableSize; ++k) {
        storage[k + 1] = static_cast<float>(std::sin(2.0 * std::numbers::pi * k / SimdKernels::kWavetableSize));
    }
    storage[0] = storage[SimdKernels::kWavetableSize];
    storage[SimdKernels::kWavetableSize + 1] = storage[1];
    storage[SimdKernels::kWavetableSize + 2] = storage[2];
    const SimdKernels::WavetableReference table{storage.data() + 1};
    std::vector<float> out(kBlock);
    const int32_t type = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        SimdKernels::RenderPhaseWarp(&table, type, out.data(), 0.0, 1.0 / kBlock, 0.3, 0.0, kBlock, false);
        benchmark::DoNotOptimize(out.data());
    }
    SetPerSample(state, kBlock);
}
BENCHMARK(BM_PhaseWarpRender)->Arg(0)->Arg(4)->Arg(11)->Arg(27);

}  // namespace

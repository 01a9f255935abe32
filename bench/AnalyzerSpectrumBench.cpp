// Microseconds per analyzer GetSpectrum, single and multi-resolution, at FFT
// sizes 4096 and 16384, beside a plain reference in the same run: copying the
// accumulated spectrum and picking the nearest bin for each display point
// (no log-domain interpolation, no level blend). Also the audio feed's cost
// per sample.
#include "modules/analyzer/KSpectrumAnalyzer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "support/SignalTestSupport.h"

namespace {

constexpr double kRate = 48000.0;

void Prepare(KSpectrumAnalyzer& a, int32_t pow, bool multi) {
    a.SetDisplayed(true);
    a.Settings().fftSizePow = pow;
    a.Settings().superResolution = multi;
    a.SetSampleRate(kRate);
    const std::vector<float> x = testsupport::PinkNoise(1 << (pow + 5), 9);
    for (size_t done = 0; done + 512 <= x.size(); done += 512) {
        const float* b[1] = {x.data() + done};
        a.FeedSignal(1, b, 512, 1);
        a.ProcessPending();
    }
}

void InMicroseconds(benchmark::State& state) {
    state.counters["us_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GetSpectrum(benchmark::State& state) {
    KSpectrumAnalyzer a;
    Prepare(a, static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    std::vector<float> curve(KSpectrumEngine::kPoints);
    for (auto _ : state) {
        a.GetSpectrum(a.ChannelA(), curve.data(), 0, 0.0);
        benchmark::DoNotOptimize(curve.data());
    }
    InMicroseconds(state);
}
BENCHMARK(BM_GetSpectrum)->ArgNames({"pow", "multi"})->Args({12, 0})->Args({14, 0})->Args({12, 1})->Args({14, 1});

// The reference: what a display curve costs at the least.
void BM_NearestBinReference(benchmark::State& state) {
    KSpectrumAnalyzer a;
    Prepare(a, static_cast<int32_t>(state.range(0)), false);
    const KSpectrumAccumulator* source = a.ChannelA().Analyzer(0, 0);
    std::vector<float> spectrum(static_cast<size_t>(source->Bins()));
    std::vector<float> curve(KSpectrumEngine::kPoints);
    std::vector<int32_t> nearest(curve.size());
    for (size_t i = 0; i < curve.size(); ++i) {
        nearest[i] = static_cast<int32_t>(std::lrint(a.Mapper().Position(static_cast<int32_t>(i))));
    }
    for (auto _ : state) {
        source->Output(spectrum.data());
        for (size_t i = 0; i < curve.size(); ++i) curve[i] = spectrum[static_cast<size_t>(nearest[i])];
        benchmark::DoNotOptimize(curve.data());
    }
    InMicroseconds(state);
}
BENCHMARK(BM_NearestBinReference)->ArgName("pow")->Arg(12)->Arg(14);

void BM_FeedPerSample(benchmark::State& state) {
    KSpectrumAnalyzer a;
    a.Settings().superResolution = state.range(0) != 0;
    a.SetSampleRate(kRate);
    const std::vector<float> x = testsupport::UniformNoise(512, 3);
    const float* b[1] = {x.data()};
    for (auto _ : state) a.FeedSignal(1, b, 512, 1);
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * 512 * 1e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FeedPerSample)->ArgName("multi")->Arg(0)->Arg(1);

}  // namespace

// Microseconds per analyzer GetSpectrum, single and multi-resolution, at FFT
// sizes 4096 and 16384, beside a plain reference in the same run: copying the
// accumulated spectrum and picking the nearest bin for each display point
// (no log-domain interpolation, no level blend). Also the audio feed's cost
// per sample with the analyzer running (its worker analysing in the
// background) and not, and the dynamics engine's audio-thread cost per frame
// with its analyzer shown beside hidden, in alternating batches of one run.
#include "multiband/analyzer/KSpectrumAnalyzer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "support/SignalTestSupport.h"
#include "support/VandrelTestEngine.h"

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

// The audio thread's write alone: the feed is emptied after every block (as
// a worker that keeps up would), so no sample is dropped.
void BM_FeedPerSample(benchmark::State& state) {
    KSpectrumAnalyzer a;
    a.SetBackgroundAnalysis(false);
    a.SetDisplayed(state.range(1) != 0);
    a.Settings().channelMode = static_cast<int32_t>(state.range(0));
    a.SetSampleRate(kRate);
    const std::vector<float> x = testsupport::UniformNoise(512, 3);
    const float* b[2] = {x.data(), x.data()};
    for (auto _ : state) {
        a.FeedSignal(1, b, 512, 2);
        a.FeedRing(0).Discard();
        a.FeedRing(1).Discard();
    }
    // Seconds per sample, shown with its SI prefix.
    state.counters["per_sample"] =
        benchmark::Counter(512, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["dropped"] = static_cast<double>(a.DroppedSamples());
}
BENCHMARK(BM_FeedPerSample)->ArgNames({"mode", "on"})->Args({2, 0})->Args({2, 1})->Args({0, 1})->Args({3, 1});

// One engine with its analyzer shown (multi-resolution, all four kinds;
// source 3, input and output) and one with it hidden, in alternating batches
// of 512-frame stereo blocks; the benchmark's time is the shown one's. The
// audio thread's part only: the shown engine's feeds are emptied after each
// block, as a worker that keeps up would (the benchmark runs faster than
// real time, which no analysis thread could follow).
void BM_EngineAnalyzerShownBesideHidden(benchmark::State& state) {
    constexpr int32_t n = 512;
    testsupport::VandrelTestEngine shown(kRate, 2), hidden(kRate, 2);
    KSpectrumAnalyzer& a = shown.engine->Analyzer();
    a.Settings().superResolution = true;
    a.Settings().curveEnabled = {true, true, true, true};
    a.SetBackgroundAnalysis(false);
    a.SetDisplayed(true);
    a.Configure(true);
    const std::vector<float> l = testsupport::UniformNoise(n, 1), r = testsupport::UniformNoise(n, 2);
    std::vector<float> sl(n, 0.0f), sr(n, 0.0f), ol(n), orr(n);
    // Main and side-chain buses, each the engine's channel stride wide.
    const auto stride = static_cast<size_t>(std::max(shown.engine->GetChannelStride(), 2));
    std::vector<float*> ins(2 * stride, nullptr), outs(2 * stride, nullptr);
    ins[0] = const_cast<float*>(l.data());
    ins[1] = const_cast<float*>(r.data());
    ins[stride] = sl.data();
    ins[stride + 1] = sr.data();
    outs[0] = ol.data();
    outs[1] = orr.data();
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 32;
    double onNs = 0.0, offNs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < kBatch; ++k) {
            shown.host->Process(ins, outs, n);
            a.FeedRing(0).Discard();
            a.FeedRing(1).Discard();
        }
        const auto t1 = Clock::now();
        for (int k = 0; k < kBatch; ++k) hidden.host->Process(ins, outs, n);
        const auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        onNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        offNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        benchmark::DoNotOptimize(ol.data());
    }
    const double frames = static_cast<double>(state.iterations()) * kBatch * n;
    state.counters["ns_per_frame_shown"] = onNs / frames;
    state.counters["ns_per_frame_hidden"] = offNs / frames;
    state.counters["ratio"] = onNs / offNs;
    state.counters["fed_per_frame"] = static_cast<double>(a.FedSamples()) / frames;
    state.counters["dropped"] = static_cast<double>(a.DroppedSamples());
}
BENCHMARK(BM_EngineAnalyzerShownBesideHidden)->UseManualTime();

}  // namespace

// The compressor EQ's block processing: 5 fixed and 5 dynamic Peak bands in
// stereo at 48 kHz and 8 x 48 kHz (512 frames), beside the plain biquad
// kernel over the same number of sections as the baseline, and the rebuild
// of 5 bands of 17 sections each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/processing/KEqBlockProcessor.h"
#include "dsp/simd/filters/IirSectionKernels.h"

namespace {

constexpr int32_t kFrames = 512;

struct Rig {
    KEqShapeProcessor eq{KEqVariant::Compressor};
    KEqCascade cascade;
    KEqChannelState states[2];
    KEqChannelState* pointers[2] = {&states[0], &states[1]};
    std::vector<float> left;
    std::vector<float> right;

    Rig(double rate, bool dynamic, double harmonicsDepth) {
        eq.SetBandCount(5);
        ResetEqBands(eq, true);
        eq.SetupChannels(2, rate);
        eq.hasHighPass = 0;
        eq.hasLowPass = 0;
        for (int32_t i = 0; i < 5; ++i) {
            KEqBand& b = eq.Band(i);
            b.on = 1;
            b.type = 0;
            b.x = std::log10(20.0 + 5.0 * i);
            b.y = 3.0;
            b.harmonicsDepth = harmonicsDepth;
            b.harmonicsSemitones = 6.0;
            if (dynamic) {
                b.dynamics->enabled = 1;
                b.dynamics->depth = -6.0;
                b.dynamics->threshold = 0.05;
            }
            b.SnapSmoothed();
        }
        cascade.Setup(5, 2);
        for (KEqChannelState& s : states) s.Setup(cascade.Capacity(), KEqCascade::kReservedBiquads);
        cascade.Rebuild(eq);
        left.resize(kFrames);
        right.resize(kFrames);
        for (int32_t i = 0; i < kFrames; ++i)
            left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
                static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 700.0 * i / rate));
    }
};

void Run(benchmark::State& state, bool dynamic) {
    Rig rig(48000.0 * static_cast<double>(state.range(0)), dynamic, 0.0);
    float* io[2] = {rig.left.data(), rig.right.data()};
    for (auto _ : state) {
        KEqBlockProcessor::Process(rig.cascade, rig.pointers, io, io, kFrames, 2);
        benchmark::DoNotOptimize(rig.left.data());
    }
    state.counters["ns_per_stereo_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_section_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames * 2 * rig.cascade.Count(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EqFixedPeaks(benchmark::State& state) { Run(state, false); }
void BM_EqDynamicPeaks(benchmark::State& state) { Run(state, true); }

// Baseline: the plain float biquad kernel, 5 sections over two channels.
void BM_EqBaselineBiquads(benchmark::State& state) {
    KBiquadFilter f[5];
    for (int32_t i = 0; i < 5; ++i) f[i].Design(0, 3.0, 100.0 * (i + 1), 48000.0, 0.7);
    double s[2][5][kBiquadStateSize] = {};
    std::vector<float> l(kFrames, 0.1f);
    std::vector<float> r(kFrames, 0.1f);
    for (auto _ : state) {
        for (int32_t i = 0; i < 5; ++i) {
            SimdKernels::IirProcessSectionF32(&f[i], s[0][i], l.data(), l.data(), kFrames);
            SimdKernels::IirProcessSectionF32(&f[i], s[1][i], r.data(), r.data(), kFrames);
        }
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["ns_per_stereo_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_section_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames * 10,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 5 bands of 17 sections (16 harmonics each).
void BM_EqRebuild5x17(benchmark::State& state) {
    Rig rig(48000.0, true, 1.0);
    for (auto _ : state) {
        rig.cascade.Rebuild(rig.eq);
        benchmark::DoNotOptimize(rig.cascade.Count());
    }
    state.counters["sections"] = rig.cascade.Count();
}

}  // namespace

BENCHMARK(BM_EqBaselineBiquads);
BENCHMARK(BM_EqFixedPeaks)->Arg(1)->Arg(8);
BENCHMARK(BM_EqDynamicPeaks)->Arg(1)->Arg(8);
BENCHMARK(BM_EqRebuild5x17)->Unit(benchmark::kMicrosecond);

// The compressor EQ's block processing: 5 fixed and 5 dynamic Peak bands in
// stereo at 48 kHz and 8 x 48 kHz (512 frames of noise, a fresh block each
// time), beside the plain biquad kernel running the very biquads the
// cascade designed as the baseline; the gain-following runner against the
// plain kernel per biquad and sample; and the rebuild of 5 bands of 17
// sections each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/processing/KEqBlockProcessor.h"
#include "dsp/eq/processing/KEqGroupRunner.h"
#include "dsp/simd/filters/IirSectionKernels.h"
#include "support/FrameBenchSupport.h"

namespace {

constexpr int32_t kFrames = 512;

struct Rig {
    KEqShapeProcessor eq{KEqVariant::Compressor};
    KEqCascade cascade;
    KEqChannelState states[2];
    KEqChannelState* pointers[2] = {&states[0], &states[1]};
    std::vector<float> left = benchsupport::Noise(kFrames, 1);
    std::vector<float> right = benchsupport::Noise(kFrames, 2);
    std::vector<float> outLeft = std::vector<float>(kFrames);
    std::vector<float> outRight = std::vector<float>(kFrames);

    Rig(double rate, bool dynamic, double harmonicsDepth, double firstHz = 200.0) {
        eq.SetBandCount(5);
        ResetEqBands(eq, true);
        eq.SetupChannels(2, rate);
        eq.hasHighPass = 0;
        eq.hasLowPass = 0;
        for (int32_t i = 0; i < 5; ++i) {
            KEqBand& b = eq.Band(i);
            b.on = 1;
            b.type = 0;
            b.x = std::log10(firstHz * (i + 1));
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
        for (KEqChannelState& s : states) s.Setup(cascade.Capacity(), KEqCascade::kReservedBiquads, rate);
        cascade.Rebuild(eq);
    }
    int32_t Biquads() {
        int32_t n = 0;
        for (int32_t i = 0; i < cascade.Count(); ++i) n += cascade.Section(i).Group(0).Count();
        return n;
    }
};

void SetCounters(benchmark::State& state, double sectionsPerChannel) {
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["ns_per_stereo_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_biquad_sample"] =
        benchmark::Counter(frames * 2 * sectionsPerChannel, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Run(benchmark::State& state, bool dynamic) {
    Rig rig(48000.0 * static_cast<double>(state.range(0)), dynamic, 0.0);
    const float* in[2] = {rig.left.data(), rig.right.data()};
    float* out[2] = {rig.outLeft.data(), rig.outRight.data()};
    for (auto _ : state) {
        KEqBlockProcessor::Process(rig.cascade, rig.pointers, in, out, kFrames, 2);
        benchmark::ClobberMemory();
    }
    SetCounters(state, rig.Biquads());
}

void BM_EqFixedPeaks(benchmark::State& state) { Run(state, false); }
void BM_EqDynamicPeaks(benchmark::State& state) { Run(state, true); }

// Baseline: the biquads the fixed rig designed, through the plain kernel,
// the first from the input and the rest in place, channel by channel.
void BM_EqBaselineBiquads(benchmark::State& state) {
    Rig rig(48000.0 * static_cast<double>(state.range(0)), false, 0.0);
    std::vector<KBiquadFilter> f;
    for (int32_t i = 0; i < rig.cascade.Count(); ++i)
        for (const KBiquadFilter& b : rig.cascade.Section(i).Group(0).sections) f.push_back(b);
    const int32_t n = static_cast<int32_t>(f.size());
    std::vector<double> s(static_cast<size_t>(2 * n) * kBiquadStateSize, 0.0);
    const float* in[2] = {rig.left.data(), rig.right.data()};
    float* out[2] = {rig.outLeft.data(), rig.outRight.data()};
    for (auto _ : state) {
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < n; ++i)
                SimdKernels::IirProcessSectionF32(&f[static_cast<size_t>(i)],
                                                  &s[static_cast<size_t>(c * n + i) * kBiquadStateSize],
                                                  i == 0 ? in[c] : out[c], out[c], kFrames);
        benchmark::ClobberMemory();
    }
    SetCounters(state, n);
}

// The gain-following runner on one gain-bearing biquad, stereo, against the
// plain kernel on the same biquad (Arg 0: plain, 1: following a moving gain
// curve, 2: following a curve that holds still, as below the threshold).
void BM_EqRunWithGain(benchmark::State& state) {
    KEqFilterGroup group;
    group.sections.emplace_back();
    group.sections.back().Design(0, 3.0, 1000.0, 48000.0, 1.0);
    group.weights.push_back(1.0);
    KEqGroupStates l;
    KEqGroupStates r;
    KEqGroupStates* states[2] = {&l, &r};
    const std::vector<float> sourceA = benchsupport::Noise(kFrames, 3);
    const std::vector<float> sourceB = benchsupport::Noise(kFrames, 4);
    std::vector<float> a(kFrames);
    std::vector<float> b(kFrames);
    float* buffers[2] = {a.data(), b.data()};
    std::vector<float> gain(kFrames);
    for (int32_t i = 0; i < kFrames; ++i)
        gain[static_cast<size_t>(i)] = state.range(0) == 2 ? -4.0f : -6.0f + 0.01f * static_cast<float>(i % 100);
    std::vector<float> scratch(kFrames);
    const bool follow = state.range(0) != 0;
    for (auto _ : state) {
        // A fresh block each time (the same copy in both forms): filtering
        // the output again and again would drift into subnormal numbers.
        KVec::Copy(sourceA.data(), a.data(), kFrames);
        KVec::Copy(sourceB.data(), b.data(), kFrames);
        if (follow) {
            KEqGroupRunner::RunWithGain(group, states, buffers, kFrames, 2, gain.data(), scratch.data());
        } else {
            KEqGroupRunner::Run(group, l, a.data(), a.data(), kFrames);
            KEqGroupRunner::Run(group, r, b.data(), b.data(), kFrames);
        }
        benchmark::ClobberMemory();
    }
    SetCounters(state, 1);
}

// 5 bands of 17 sections (16 harmonics each, half an octave apart, from 20 to
// 75 Hz up).
void BM_EqRebuild5x17(benchmark::State& state) {
    Rig rig(48000.0, true, 1.0, 15.0);
    for (auto _ : state) {
        rig.cascade.Rebuild(rig.eq);
        benchmark::DoNotOptimize(rig.cascade.Count());
    }
    state.counters["sections"] = rig.cascade.Count();
}

}  // namespace

BENCHMARK(BM_EqBaselineBiquads)->Arg(1)->Arg(8);
BENCHMARK(BM_EqFixedPeaks)->Arg(1)->Arg(8);
BENCHMARK(BM_EqDynamicPeaks)->Arg(1)->Arg(8);
BENCHMARK(BM_EqRunWithGain)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_EqRebuild5x17)->Unit(benchmark::kMicrosecond);

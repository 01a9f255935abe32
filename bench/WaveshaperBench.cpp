// Cost per sample of each waveshaper family on 512-sample blocks, in its plain,
// fold, knee, knee-with-fold and antialiased forms, in the base build and
// beside it in the AVX2 and AVX-512 builds where the processor has them (the
// rows of one form follow each other), called with the shape function's
// parameters as the saturators call the kernel; of a short stereo block in
// one call beside one call a channel; and of a gliding stereo block beside
// the per-sample walk. The per_sample counter is the time per
// sample (n = nanoseconds). (The product's cost at processor levels 7, 8 and
// 9 is scripts/bench_levels.sh: the level is chosen once per process.)
#include "dsp/saturation/KShapeFunction.h"
#include "dsp/simd/dispatch/SimdLevel.h"
#include "dsp/simd/waveshapers/Waveshaper.h"
#include "dsp/simd/waveshapers/WaveshaperBuilds.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kBlock = 512;
const char* const kCurves[7] = {"Sine", "Cubic", "Parabola", "Rational", "Tanh", "Pade", "Atan"};
const char* const kForms[5] = {"plain", "fold", "knee", "kneefold", "antialiased"};
const char* const kBuilds[3] = {"base", "AVX2", "AVX-512"};
constexpr WaveshaperKernel (*kSelectors[3])(uint8_t, uint8_t, uint8_t, int32_t) = {
    SimdKernels::WaveshaperSelect_Sse, SimdKernels::WaveshaperSelect_Avx2, SimdKernels::WaveshaperSelect_Avx512};

// The parameters of a curve in one of the five forms (the kernel is taken
// from the build's selector: fold forms exist as types 7 and 8 only for the
// Cubic and Atan rows).
KShapeFunction MakeShape(int curve, int form) {
    KShapeFunction shape;
    const bool knee = form == 2 || form == 3;
    shape.Setup(static_cast<uint32_t>(curve), knee ? 0.3 : 0.0, true, form == 4);
    shape.Parameters.EvenHarmonics = 0.1f;
    shape.Parameters.Mix = 0.9f;
    return shape;
}

void BM_Waveshaper(benchmark::State& state) {
    const int curve = static_cast<int>(state.range(0));
    const int form = static_cast<int>(state.range(1));
    const int build = static_cast<int>(state.range(2));
    if (build > 0 && SimdKernels::GetCPUFeatureLevel() < SimdKernels::kSimdLevelAvx2 + build - 1) {
        state.SkipWithError("the processor lacks this build's instructions");
        return;
    }
    KShapeFunction shape = MakeShape(curve, form);
    const WaveshaperKernel kernel =
        kSelectors[build](form == 4, form == 2 || form == 3, form == 1 || form == 3, static_cast<int32_t>(curve));
    std::vector<float> in(kBlock), out(kBlock);
    for (int i = 0; i < kBlock; ++i) in[i] = static_cast<float>(1.5 * std::sin(0.05 * i));
    KShapeState channel;
    for (auto _ : state) {
        kernel(&shape.Parameters, &channel, in.data(), out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(kCurves[curve]) + " " + kForms[form] + " " + kBuilds[build]);
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void AllShapers(benchmark::internal::Benchmark* b) {
    for (int curve = 0; curve < 7; ++curve)
        for (int form = 0; form < 5; ++form)
            for (int build = 0; build < 3; ++build) b->Args({curve, form, build});
}
BENCHMARK(BM_Waveshaper)->Apply(AllShapers);

// The whole stereo saturator step: input gain, then the kernel in place.
void BM_ShapeProcessStereo(benchmark::State& state) {
    KShapeFunction shape;
    shape.Setup(4, 0.0, true, false);
    std::vector<float> l(kBlock), r(kBlock);
    KShapeState states[2];
    float* outs[2] = {l.data(), r.data()};
    const float* ins[2] = {l.data(), r.data()};
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) l[i] = r[i] = static_cast<float>(i) * (1.0f / kBlock);
        shape.Process(states, ins, outs, kBlock, 2, false, 1.0, 0.0, 1.5, 0.0, 0.1, 0.0);
        benchmark::DoNotOptimize(l.data());
    }
    state.counters["per_sample"] =
        benchmark::Counter(2.0 * kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShapeProcessStereo);

// A short stereo block at rest, as a saturator's usual block: the kernel over
// both channels in one call (one 0), beside the baseline in the same run, the
// one-channel kernel called for each (one 1). Cubic plain in the build the
// processor runs.
void BM_ShortStereoBlock(benchmark::State& state) {
    constexpr int kShort = 32;
    const bool each = state.range(0) != 0;
    KShapeFunction shape = MakeShape(1, 0);
    std::vector<float> l(kShort), r(kShort);
    for (int i = 0; i < kShort; ++i) l[i] = r[i] = static_cast<float>(1.5 * std::sin(0.05 * i));
    KShapeState states[2];
    float* outs[2] = {l.data(), r.data()};
    const float* ins[2] = {l.data(), r.data()};
    for (auto _ : state) {
        if (each)
            for (int c = 0; c < 2; ++c) shape.ShapeKernel(&shape.Parameters, &states[c], ins[c], outs[c], kShort);
        else
            shape.ChannelsKernel(&shape.Parameters, states, ins, outs, kShort, 2);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(each ? "each channel" : "all channels");
    state.counters["per_sample"] =
        benchmark::Counter(2.0 * kShort, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShortStereoBlock)->Arg(0)->Arg(1)->ArgName("one");

// A stereo saturator block whose mix and even harmonics glide (the block
// after an automated change): through Process, whose glide kernel shapes
// each sample with its own amounts (walk 0), beside the baseline in the
// same run, the sample-by-sample walk of the one-sample operation that
// gives the same bits (walk 1). Cubic plain and with knee, as the product's
// saturators run.
void BM_GlidingStereo(benchmark::State& state) {
    KShapeFunction shape;
    shape.Setup(1, state.range(0) != 0 ? 0.3 : 0.0, true, false);
    const bool walk = state.range(1) != 0;
    std::vector<float> source(kBlock), l(kBlock), r(kBlock);
    for (int i = 0; i < kBlock; ++i) source[i] = static_cast<float>(1.5 * std::sin(0.05 * i));
    KShapeState states[2];
    float* outs[2] = {l.data(), r.data()};
    const float* ins[2] = {l.data(), r.data()};
    const double mixStep = 0.3 / kBlock, evenStep = 0.2 / kBlock;
    for (auto _ : state) {
        l = source;
        r = source;
        if (!walk) {
            shape.Process(states, ins, outs, kBlock, 2, true, 0.5, mixStep, 1.0, 0.0, 0.1, evenStep);
        } else {
            for (int c = 0; c < 2; ++c) {
                double mix = 0.5, even = 0.1;
                for (int i = 0; i < kBlock; ++i) {
                    shape.Parameters.Mix = static_cast<float>(mix);
                    shape.Parameters.EvenHarmonics = static_cast<float>(even);
                    outs[c][i] = shape.ProcessSample(shape, &states[c], ins[c][i]);
                    mix += mixStep;
                    even += evenStep;
                }
            }
        }
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    state.SetLabel(std::string(state.range(0) != 0 ? "Cubic knee" : "Cubic plain") + (walk ? " walk" : " glide"));
    state.counters["per_sample"] =
        benchmark::Counter(2.0 * kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GlidingStereo)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->ArgNames({"knee", "walk"});

}  // namespace

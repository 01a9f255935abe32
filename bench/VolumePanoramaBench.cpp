// Cost per stereo frame of the volume and panorama module with a moving pan
// at 2048-frame blocks: stand-alone (the pan ramps over every block) and
// inside a container (a modulated pan rendered per sample), and with every
// setting at its default; beside a plain loop that pans by the same ramp.
// per_frame is the time per stereo frame (n = nanoseconds).
#include "modules/volpan/KSFVolumePanorama.h"
#include "support/FrameBenchSupport.h"
#include "support/ModuleBlockBuffers.h"
#include "support/TestBlockModulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kBlock = 2048;

void Report(benchmark::State& state) { benchsupport::SetNsPerFrame(state, kBlock); }

testsupport::ModuleBlockBuffers Signals() {
    testsupport::ModuleBlockBuffers b(1, 2, kBlock);
    for (int32_t s = 0; s < 2; ++s) b.Fill(s, [s](int32_t t) { return static_cast<float>(std::sin(0.01 * t + s)); });
    return b;
}

void BM_VolPanStandAloneMovingPan(benchmark::State& state) {
    KSFVolumePanorama m;
    testsupport::SetUpModule(m, 2);
    auto b = Signals();
    bool right = false;
    for (auto _ : state) {
        right = !right;
        testsupport::SetParameterValue(m.Panorama(), right ? 0.6 : -0.6);
        m.PrepareBlock();
        m.ProcessBasicPlugin(b.Inputs(), b.Outputs(), kBlock);
        benchmark::DoNotOptimize(b.Outputs()[0]);
    }
    Report(state);
}

void BM_VolPanModularModulatedPan(benchmark::State& state) {
    KSFVolumePanorama m;
    testsupport::SetUpModule(m, 2);
    testsupport::AttachModulation(m.Panorama(), -0.3, 0.6 / kBlock);
    auto b = Signals();
    for (auto _ : state) {
        m.PrepareBlock();
        m.ProcessModule(b.Inputs(), b.Outputs(), kBlock);
        benchmark::DoNotOptimize(b.Outputs()[0]);
    }
    Report(state);
}

void BM_VolPanDefaults(benchmark::State& state) {
    KSFVolumePanorama m;
    testsupport::SetUpModule(m, 2);
    auto b = Signals();
    for (auto _ : state) {
        m.PrepareBlock();
        m.ProcessBasicPlugin(b.Inputs(), b.Outputs(), kBlock);
        benchmark::DoNotOptimize(b.Outputs()[0]);
    }
    Report(state);
}

// Baseline: the pan ramp of the stand-alone path as one plain loop.
void BM_VolPanPlainLoopBaseline(benchmark::State& state) {
    auto b = Signals();
    float** in = b.Inputs();
    float** out = b.Outputs();
    bool right = false;
    for (auto _ : state) {
        right = !right;
        const float from = right ? -0.6f : 0.6f, step = (right ? 1.2f : -1.2f) / kBlock;
        for (int32_t t = 0; t < kBlock; ++t) {
            const float p = from + step * t, l = in[0][t], r = in[1][t];
            out[0][t] = p >= 0.0f ? (1.0f - p) * l : l - p * r;
            out[1][t] = p >= 0.0f ? r + p * l : (1.0f + p) * r;
        }
        benchmark::DoNotOptimize(out[0]);
    }
    Report(state);
}

}  // namespace

BENCHMARK(BM_VolPanPlainLoopBaseline);
BENCHMARK(BM_VolPanStandAloneMovingPan);
BENCHMARK(BM_VolPanModularModulatedPan);
BENCHMARK(BM_VolPanDefaults);

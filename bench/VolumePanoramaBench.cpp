// Cost per stereo frame of the volume and panorama module with a moving pan
// at 2048-frame blocks: stand-alone (the pan ramps over every block) and
// inside a container (a modulated pan rendered per sample), and with every
// setting at its default; beside a plain loop that pans by the same ramp.
// per_frame is the time per stereo frame (n = nanoseconds).
#include "modules/volpan/KSFVolumePanorama.h"
#include "support/ModuleBenchSupport.h"
#include "support/TestBlockModulation.h"

#include <benchmark/benchmark.h>

namespace {

using benchsupport::ModulePath;
constexpr int32_t kBlock = 2048;

void BM_VolPanStandAloneMovingPan(benchmark::State& state) {
    KSFVolumePanorama m;
    testsupport::SetUpModule(m, 2);
    auto b = benchsupport::ModuleSignals(1, kBlock);
    bool right = false;
    benchsupport::RunModuleBlocks(state, m, b, ModulePath::StandAlone, [&] {
        right = !right;
        testsupport::SetParameterValue(m.Panorama(), right ? 0.6 : -0.6);
    });
}

void BM_VolPanModularModulatedPan(benchmark::State& state) {
    KSFVolumePanorama m;
    testsupport::SetUpModule(m, 2);
    testsupport::AttachModulation(m.Panorama(), -0.3, 0.6 / kBlock);
    auto b = benchsupport::ModuleSignals(1, kBlock);
    benchsupport::RunModuleBlocks(state, m, b, ModulePath::Modular, [] {});
}

void BM_VolPanDefaults(benchmark::State& state) {
    KSFVolumePanorama m;
    testsupport::SetUpModule(m, 2);
    auto b = benchsupport::ModuleSignals(1, kBlock);
    benchsupport::RunModuleBlocks(state, m, b, ModulePath::StandAlone, [] {});
}

// Baseline: the pan ramp of the stand-alone path as one plain loop.
void BM_VolPanPlainLoopBaseline(benchmark::State& state) {
    auto b = benchsupport::ModuleSignals(1, kBlock);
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
    benchsupport::SetNsPerFrame(state, kBlock);
}

}  // namespace

BENCHMARK(BM_VolPanPlainLoopBaseline);
BENCHMARK(BM_VolPanStandAloneMovingPan);
BENCHMARK(BM_VolPanModularModulatedPan);
BENCHMARK(BM_VolPanDefaults);

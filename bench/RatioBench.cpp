// Cost per stereo frame of the ratio module mixing main input and side chain
// at 2048-frame blocks: inside a container with a modulated ratio on the
// constant power curve (rendering, curve and mix), stand-alone with a ratio
// that moves every block, and steady; beside a plain loop that mixes with
// std::sin and std::cos of the same per-sample ratio. per_frame is the time
// per stereo frame (n = nanoseconds).
#include "modules/ratio/KRatio.h"
#include "support/ModuleBenchSupport.h"
#include "support/TestBlockModulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using benchsupport::ModulePath;
constexpr int32_t kBlock = 2048;

void BM_RatioModularModulated(benchmark::State& state) {
    KRatio m;
    testsupport::SetUpModule(m, 2);
    m.Mode().Value().Set(2);
    testsupport::AttachModulation(m.Ratio(), -0.2, 0.4 / kBlock);
    auto b = benchsupport::ModuleSignals(2, kBlock);
    benchsupport::RunModuleBlocks(state, m, b, ModulePath::Modular, [] {});
}

void BM_RatioStandAloneMoving(benchmark::State& state) {
    KRatio m;
    testsupport::SetUpModule(m, 2);
    auto b = benchsupport::ModuleSignals(2, kBlock);
    bool up = false;
    benchsupport::RunModuleBlocks(state, m, b, ModulePath::StandAlone, [&] {
        up = !up;
        testsupport::SetParameterValue(m.Ratio(), up ? 0.7 : 0.3);
    });
}

void BM_RatioStandAloneSteady(benchmark::State& state) {
    KRatio m;
    testsupport::SetUpModule(m, 2);
    auto b = benchsupport::ModuleSignals(2, kBlock);
    benchsupport::RunModuleBlocks(state, m, b, ModulePath::StandAlone, [] {});
}

// Baseline: the same modulated mix written as one plain loop.
void BM_RatioPlainLoopBaseline(benchmark::State& state) {
    auto b = benchsupport::ModuleSignals(2, kBlock);
    float** in = b.Inputs();
    float** out = b.Outputs();
    for (auto _ : state) {
        for (int32_t t = 0; t < kBlock; ++t) {
            const float x = 0.3f + static_cast<float>(0.4 / kBlock) * t;
            const float a = x * static_cast<float>(std::numbers::pi / 2);
            const float side = std::sin(a), main = std::cos(a);
            out[0][t] = in[0][t] * main + in[2][t] * side;
            out[1][t] = in[1][t] * main + in[3][t] * side;
        }
        benchmark::DoNotOptimize(out[0]);
    }
    benchsupport::SetNsPerFrame(state, kBlock);
}

}  // namespace

BENCHMARK(BM_RatioPlainLoopBaseline);
BENCHMARK(BM_RatioModularModulated);
BENCHMARK(BM_RatioStandAloneMoving);
BENCHMARK(BM_RatioStandAloneSteady);

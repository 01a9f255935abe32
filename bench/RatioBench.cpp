// Cost per stereo frame of the ratio module mixing main input and side chain
// at 2048-frame blocks: inside a container with a modulated ratio on the
// constant power curve (rendering, curve and mix), stand-alone with a ratio
// that moves every block, and steady; beside a plain loop that mixes with
// std::sin and std::cos of the same per-sample ratio. per_frame is the time
// per stereo frame (n = nanoseconds).
#include "modules/ratio/KRatio.h"
#include "support/FrameBenchSupport.h"
#include "support/ModuleBlockBuffers.h"
#include "support/TestBlockModulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int32_t kBlock = 2048;

void Report(benchmark::State& state) { benchsupport::SetNsPerFrame(state, kBlock); }

testsupport::ModuleBlockBuffers Signals() {
    testsupport::ModuleBlockBuffers b(2, 2, kBlock);
    for (int32_t s = 0; s < 4; ++s) b.Fill(s, [s](int32_t t) { return static_cast<float>(std::sin(0.01 * t + s)); });
    return b;
}

void BM_RatioModularModulated(benchmark::State& state) {
    KRatio m;
    testsupport::SetUpModule(m, 2);
    m.Mode().Value().Set(2);
    testsupport::AttachModulation(m.Ratio(), -0.2, 0.4 / kBlock);
    auto b = Signals();
    for (auto _ : state) {
        m.PrepareBlock();
        m.ProcessModule(b.Inputs(), b.Outputs(), kBlock);
        benchmark::DoNotOptimize(b.Outputs()[0]);
    }
    Report(state);
}

void BM_RatioStandAloneMoving(benchmark::State& state) {
    KRatio m;
    testsupport::SetUpModule(m, 2);
    auto b = Signals();
    bool up = false;
    for (auto _ : state) {
        up = !up;
        testsupport::SetParameterValue(m.Ratio(), up ? 0.7 : 0.3);
        m.PrepareBlock();
        m.ProcessBasicPlugin(b.Inputs(), b.Outputs(), kBlock);
        benchmark::DoNotOptimize(b.Outputs()[0]);
    }
    Report(state);
}

void BM_RatioStandAloneSteady(benchmark::State& state) {
    KRatio m;
    testsupport::SetUpModule(m, 2);
    auto b = Signals();
    for (auto _ : state) {
        m.PrepareBlock();
        m.ProcessBasicPlugin(b.Inputs(), b.Outputs(), kBlock);
        benchmark::DoNotOptimize(b.Outputs()[0]);
    }
    Report(state);
}

// Baseline: the same modulated mix written as one plain loop.
void BM_RatioPlainLoopBaseline(benchmark::State& state) {
    auto b = Signals();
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
    Report(state);
}

}  // namespace

BENCHMARK(BM_RatioPlainLoopBaseline);
BENCHMARK(BM_RatioModularModulated);
BENCHMARK(BM_RatioStandAloneMoving);
BENCHMARK(BM_RatioStandAloneSteady);

// Cost per stereo frame of the multiband ratio module at 512-frame blocks,
// 48 kHz, for 2, 4 and 6 bands with the IIR ("Analog", 24 dB/oct) and the
// linear-phase crossover, beside the single-band ratio module in the same
// program. per_frame is the time per stereo frame (n = nanoseconds); the
// multiband figure over the single-band one is the cost of the split, the
// band frames and the sum.
#include "modules/ratio/KRatio.h"
#include "modules/ratio/KRatioMB.h"
#include "support/ModuleBenchSupport.h"

#include <benchmark/benchmark.h>

namespace {

using benchsupport::ModulePath;
constexpr int32_t kBlock = 512;

void BM_SingleBandRatio(benchmark::State& state) {
    KRatio m;
    testsupport::SetUpModule(m, 2);
    auto b = benchsupport::ModuleSignals(2, kBlock);
    benchsupport::RunModuleBlocks(state, m, b, ModulePath::StandAlone, [] {});
}

void BM_MultibandRatio(benchmark::State& state) {
    KRatioMB m;
    testsupport::SetUpModule(m, 2);
    m.SetBandCount(static_cast<int32_t>(state.range(0)));
    m.CrossoverType().Value().Set(static_cast<int32_t>(state.range(1)));
    m.ReInitializeCrossover(true);
    auto b = benchsupport::ModuleSignals(2, kBlock);
    benchsupport::RunModuleBlocks(state, m, b, ModulePath::StandAlone, [] {});
}

}  // namespace

BENCHMARK(BM_SingleBandRatio);
BENCHMARK(BM_MultibandRatio)
    ->ArgNames({"bands", "type"})
    ->Args({2, KAudioPluginMB::kAnalog})
    ->Args({4, KAudioPluginMB::kAnalog})
    ->Args({6, KAudioPluginMB::kAnalog})
    ->Args({2, KAudioPluginMB::kLinearPhase})
    ->Args({4, KAudioPluginMB::kLinearPhase})
    ->Args({6, KAudioPluginMB::kLinearPhase});

#pragma once
// Helpers of the module benchmarks: stereo test signals on one or two buses,
// and the block loop that runs a module's per-block bookkeeping and one of
// its two processing paths, reporting the time per stereo frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "FrameBenchSupport.h"
#include "plugin/base/KAudioPlugin.h"
#include "support/ModuleBlockBuffers.h"

namespace benchsupport {

// Stereo sines on every channel of buses buses (stride 2).
inline testsupport::ModuleBlockBuffers ModuleSignals(int32_t buses, int32_t count) {
    testsupport::ModuleBlockBuffers b(buses, 2, count);
    for (int32_t s = 0; s < 2 * buses; ++s)
        b.Fill(s, [s](int32_t t) { return static_cast<float>(std::sin(0.01 * t + s)); });
    return b;
}

enum class ModulePath { StandAlone, Modular };

// beforeBlock() runs first in every block (a parameter change, say).
template <class BeforeBlock>
void RunModuleBlocks(benchmark::State& state, KAudioPlugin& module, testsupport::ModuleBlockBuffers& b, ModulePath path,
                     BeforeBlock beforeBlock) {
    for (auto _ : state) {
        beforeBlock();
        module.PrepareBlock();
        if (path == ModulePath::Modular) {
            module.ProcessModule(b.Inputs(), b.Outputs(), b.Count());
        } else {
            module.ProcessBasicPlugin(b.Inputs(), b.Outputs(), b.Count());
        }
        benchmark::DoNotOptimize(b.Outputs()[0]);
    }
    SetNsPerFrame(state, b.Count());
}

}  // namespace benchsupport

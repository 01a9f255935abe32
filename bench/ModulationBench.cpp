// The signal generator's Update (the default sine; every standard
// transformation with Smoothness 1; harmonic mode with 256 harmonics) beside
// a copy of one period, and the per-block modulation sum of a 4 x 4 slot
// attachment with block sources at n = 32, 256 and 1024 beside a plain copy
// of n samples. per_sample is the time per sample (n = nanoseconds).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../tests/support/TestModulators.h"
#include "modulation/attachment/KModulationContext.h"
#include "modulation/attachment/KModulatorList.h"
#include "modulation/attachment/KParameterModulation.h"
#include "modulation/attachment/ModulationSlotOps.h"
#include "modulation/generator/KSignalGenerator.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

namespace {

void SetAllTransformations(KSignalGenerator& g) {
    KGeneratorSettings& s = g.EditSettings();
    s.value = 6.3;
    s.phase = 0.1;
    s.skew = 0.4;
    s.fullSkew = -0.3;
    s.halve = 0.2;
    s.harmonic = {0.3, 0.2, 0.1, 0.05, 0.0, 0.0, 0.02};
    s.harmonicPhase[1] = 0.3;
    s.smoothness = 1.0;
    s.postEnable = 1;
    s.postScale = 0.8;
    g.Operations().transformEnable = 1;
    g.Operations().amplitudeTransformEnable = 1;
}

void BM_GeneratorUpdate(benchmark::State& state) {
    KSignalGenerator g;
    if (state.range(0) == 1) SetAllTransformations(g);
    if (state.range(0) == 2) {
        g.SetMode(1);
        g.Harmonics().count = 256;
        g.UpdateShapeTable();
    }
    g.SyncShapeCopies();
    g.Update();
    for (auto _ : state) {
        g.Update();
        benchmark::DoNotOptimize(g.TableData());
    }
    state.SetLabel(state.range(0) == 0   ? "default sine"
                   : state.range(0) == 1 ? "all transformations"
                                         : "harmonics 256");
}

// Baseline: one copy of a period.
void BM_CopyPeriodBaseline(benchmark::State& state) {
    std::vector<float> a(8192, 0.5f), b(8192);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), sizeof(float) * 8192);
        benchmark::DoNotOptimize(b.data());
    }
}

struct Attachment {
    std::vector<std::unique_ptr<testsupport::RampModulator>> sources;
    KModulatorList list;
    KModulationContext context;
    KParameterDoubleOf<KValueDouble> target{0.5, 0.0, 1.0};
    std::unique_ptr<KParameterModulation> modulation;

    explicit Attachment(int32_t n) {
        target.Define(nullptr, KString("Target"), KString(), KString());
        for (int32_t i = 0; i < 16; ++i) {
            sources.push_back(std::make_unique<testsupport::RampModulator>(0.01 * i, 1e-4));
            list.Add(KString("M"), sources.back().get());
        }
        modulation = std::make_unique<KParameterModulation>(&list, &target, nullptr);
        modulation->SetGroupCount(4);
        for (int32_t g = 0; g < 4; ++g) {
            modulation->SetSlotCount(g, 4);
            for (int32_t j = 0; j < 4; ++j) {
                modulation->Slot(g, j).source = 4 * g + j;
                kslot::SetCombineType(modulation->Slot(g, j), j);
            }
        }
        KParameterDouble& depth = modulation->Parameters().amount;
        depth.DoubleValue().Set(0.5);
        depth.SyncProcessingValue();
        context.Setup(list.Count(), 4);
        context.Reserve(n);
        modulation->Reserve(n);
    }
};

void BM_ModulationBlock(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    Attachment a(n);
    std::vector<float> buffer(static_cast<size_t>(n), 0.5f);
    for (auto _ : state) {
        a.context.BeginBlock();
        a.modulation->ModulateBlock(a.context, buffer.data(), n);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Baseline: a plain copy of the n samples.
void BM_ModulationCopyBaseline(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<float> a(static_cast<size_t>(n), 0.5f), b(static_cast<size_t>(n));
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), sizeof(float) * static_cast<size_t>(n));
        benchmark::DoNotOptimize(b.data());
    }
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_CopyPeriodBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneratorUpdate)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModulationCopyBaseline)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_ModulationBlock)->Arg(32)->Arg(256)->Arg(1024);

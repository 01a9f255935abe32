// ns per stereo frame (host rate) of a pass-through plug-in whose DSP hands
// its output to an analysis tap after every block: with the editor closed
// (no analyzer on the tap), and with an analyzer on it that the audio thread
// feeds (its analysis drained outside the timing). Baseline in the same run:
// the same plug-in without the tap.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/PassThroughPlugin.h"
#include "../tests/support/TestHostAdapter.h"
#include "multiband/analyzer/KAnalyzerTapSinks.h"
#include "support/FrameBenchSupport.h"

namespace {

constexpr double kRate = 48000.0;

class TappedPlugin : public testsupport::PassThroughPlugin {
public:
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, count);
        if (tapped) Frame().AnalysisTaps().Capture(1, outputs, GetUsedHostChannelCount(), count);
    }
    bool tapped = true;
};

enum class Variant { NoTap, ClosedEditor, Analyzer };

void Run(benchmark::State& state, Variant variant) {
    const int n = static_cast<int>(state.range(0));
    auto owned = std::make_unique<TappedPlugin>();
    TappedPlugin* plugin = owned.get();
    plugin->tapped = variant != Variant::NoTap;
    plugin->SetRequestedBlockSize(n);
    testsupport::TestHostAdapter host(std::move(owned));
    host.Configure(kRate, 2, 2);
    KSpectrumAnalyzer analyzer;
    analyzer.SetBackgroundAnalysis(false);
    analyzer.SetDisplayed(true);
    KSpectrumAnalyzerTap tap(analyzer);
    if (variant == Variant::Analyzer) plugin->Frame().AnalysisTaps().Attach(1, &tap, nullptr);
    std::vector<float> l = benchsupport::Noise(n, 7u), r = benchsupport::Noise(n, 9u), ol(l.size()), orr(r.size());
    const std::vector<float*> ins{l.data(), r.data()}, outs{ol.data(), orr.data()};
    host.Process(ins, outs, n);
    int64_t blocks = 0;
    for (auto _ : state) {
        host.Process(ins, outs, n);
        benchmark::ClobberMemory();
        if (variant == Variant::Analyzer && (++blocks & 63) == 0) {
            // The analysis thread's share: not the audio thread's cost.
            state.PauseTiming();
            analyzer.ProcessPending();
            state.ResumeTiming();
        }
    }
    plugin->Frame().AnalysisTaps().DetachAll();
    benchsupport::SetNsPerFrame(state, n);
}

void BM_Baseline_PassThroughWithoutTap(benchmark::State& state) { Run(state, Variant::NoTap); }
void BM_Taps_ClosedEditor(benchmark::State& state) { Run(state, Variant::ClosedEditor); }
void BM_Taps_AnalyzerFed(benchmark::State& state) { Run(state, Variant::Analyzer); }

}  // namespace

BENCHMARK(BM_Baseline_PassThroughWithoutTap)->Arg(64)->Arg(512);
BENCHMARK(BM_Taps_ClosedEditor)->Arg(64)->Arg(512);
BENCHMARK(BM_Taps_AnalyzerFed)->Arg(64)->Arg(512);

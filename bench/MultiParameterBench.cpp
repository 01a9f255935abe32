// ns per multiparameter propagation while every one of the product's 23
// multiparameters glides, 4 links each, driven through 32-sample slices as
// the block frame does; beside the same 92 target writes made directly with
// the identity mapping (what any propagation must at least cost).
#include <benchmark/benchmark.h>

#include "../tests/support/MultiParameterTestSupport.h"

namespace {

constexpr int kMultiParameters = 23;
constexpr int kLinks = 4;

struct GlidingPlugin {
    GlidingPlugin() : host(kMultiParameters, kMultiParameters * kLinks) {
        for (int m = 0; m < kMultiParameters; ++m) {
            for (int l = 0; l < kLinks; ++l) {
                MultiParameterLink& link = host.Link(m, host.names[static_cast<size_t>(m * kLinks + l)].c_str());
                link.SetRangeMode(static_cast<int32_t>(l));  // a mix of the range modes
                link.SetRange(0.5);
            }
            host.Mp(m).Speed().DoubleValue().Set(10.0);
            FakeSectionHost::Automate(host.Mp(m), 0.0);
            host.Mp(m).Refresh();
        }
    }
    void Flip() {
        up = !up;
        for (int m = 0; m < kMultiParameters; ++m) FakeSectionHost::Automate(host.Mp(m), up ? 1.0 : 0.0);
    }

    FakeSectionHost host;
    bool up = false;
};

void PerPropagation(benchmark::State& state) {
    state.counters["ns_per_UpdateTargets"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kMultiParameters),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GlidingSlices(benchmark::State& state) {
    GlidingPlugin plugin;
    plugin.Flip();
    int64_t slices = 0;
    for (auto _ : state) {
        for (int m = 0; m < kMultiParameters; ++m) {
            KMultiParameter& mp = plugin.host.Mp(m);
            mp.NeedsBlockUpdate();
            mp.ProcessRamp(32);
        }
        // A full glide takes 15000 slices; turn round well before it ends.
        if (++slices % 10000 == 0) plugin.Flip();
    }
    PerPropagation(state);
}
BENCHMARK(BM_GlidingSlices);

// The baseline: the same target writes without multiparameters or links.
void BM_DirectTargetWrites(benchmark::State& state) {
    GlidingPlugin plugin;
    double x = 0.0;
    for (auto _ : state) {
        x += 32.0 / (10.0 * 48000.0);
        if (x > 1.0) x = 0.0;
        for (int t = 0; t < kMultiParameters * kLinks; ++t) {
            CountingTarget& target = plugin.host.Target(t);
            if (target.SetNormalizedValue(x)) target.NotifyChanged(x);
        }
    }
    PerPropagation(state);
}
BENCHMARK(BM_DirectTargetWrites);

}  // namespace

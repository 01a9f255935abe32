// One modulator block (a shape modulator and a follower over two channels,
// each writing one link target) at blocks of n = 32, 256 and 1024 samples,
// beside a plain reference: a sine phase step and a one-pole level loop over
// the same channels, written into a double. ns is the time per block. The
// follower runs its whole analysis (band-pass check, RMS window, detector,
// delay, displays) with its default settings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "modulation/modulators/lfo/KLFO.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "support/LinkTestSupport.h"

namespace {

void BM_LFOBlock(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    const bool follower = state.range(1) != 0;
    KParameterDoubleOf<KValueDouble> target(0.0, 0.0, 1.0);
    FakeLinkHost host;
    host.parameters.push_back(&target);
    KLFO lfo;
    lfo.SetOn(true);
    if (follower) lfo.SetMode(KLFOMode::Follower);
    lfo.AddLink(&host).SetTargetIndex(0);
    lfo.Setup(48000.0, true);
    std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        left[static_cast<size_t>(i)] = static_cast<float>(std::sin(0.01 * i));
        right[static_cast<size_t>(i)] = static_cast<float>(std::cos(0.013 * i));
    }
    const float* channels[] = {left.data(), right.data()};
    const KTransportInfo transport;
    for (auto _ : state) {
        lfo.Process(channels, n, 2, transport);
        benchmark::DoNotOptimize(lfo.GetValue());
    }
    state.SetLabel(follower ? "follower" : "shape");
}

void BM_PlainReference(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    const bool follower = state.range(1) != 0;
    std::vector<float> left(static_cast<size_t>(n), 0.25f), right(static_cast<size_t>(n), -0.5f);
    double phase = 0.0;
    double out = 0.0;
    double level = 0.0;
    const double attack = std::exp(-1.0 / (0.01 * 48000.0));
    const double release = std::exp(-1.0 / (0.1 * 48000.0));
    for (auto _ : state) {
        out = std::sin(2.0 * std::numbers::pi * phase);
        phase += n / 48000.0;
        phase -= std::floor(phase);
        if (follower) {
            // The follower's core done plainly: the channels' mean power, its
            // root, one attack/release one-pole per sample.
            for (int32_t i = 0; i < n; ++i) {
                const double l = left[static_cast<size_t>(i)];
                const double r = right[static_cast<size_t>(i)];
                const double x = std::sqrt(0.5 * (l * l + r * r));
                level = x + (level - x) * (x > level ? attack : release);
            }
            out = 0.5 * (out + level);
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel(follower ? "one-pole loop" : "sine step");
}

}  // namespace

BENCHMARK(BM_LFOBlock)->ArgsProduct({{32, 256, 1024}, {0, 1}});
BENCHMARK(BM_PlainReference)->ArgsProduct({{32, 256, 1024}, {0, 1}});

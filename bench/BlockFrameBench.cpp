// ns per stereo frame (host rate) of the block frame around a pass-through
// plug-in: plain, with the limiter, automatic gain or both on, in the middle of a
// bypass crossfade, in channel mode "Mono", and with 64 MIDI events and 4
// ramp limits per 512-sample block (the sub-block overhead). Baseline in the
// same run: copying the two channels.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/PassThroughPlugin.h"
#include "../tests/support/TestHostAdapter.h"
#include "platform/vector/KVec.h"
#include "plugin/base/KSubBlockRamps.h"

namespace {

constexpr double kRate = 48000.0;

std::vector<float> Noise(int n) {
    std::vector<float> v(static_cast<std::size_t>(n));
    unsigned seed = 7;
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>((seed >> 8) * (1.0 / 16777216.0) - 0.5);
    }
    return v;
}

void SetNsPerFrame(benchmark::State& state, int64_t framesPerIteration) {
    state.SetItemsProcessed(state.iterations() * framesPerIteration);
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations() * framesPerIteration),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Ramps that want a re-evaluation every quarter of the block.
class QuarterRamps final : public KSubBlockRamps {
public:
    int32_t Prepare(int32_t count, int32_t&, int32_t) override {
        quarter_ = count / 4 > 0 ? count / 4 : 1;
        left_ = quarter_;
        return quarter_;
    }
    int32_t Process(int32_t count, int32_t) override {
        left_ -= count;
        if (left_ <= 0) left_ = quarter_;
        return left_;
    }
    void Finish() override {}
    int32_t LimitByBoundaries(int32_t limit) override { return limit < left_ ? limit : left_; }

private:
    int32_t quarter_ = 1;
    int32_t left_ = 1;
};

enum class Variant { Plain, Limiter, Agc, LimiterAgc, MidFade, Mono, MidiAndRamps };

void Run(benchmark::State& state, Variant variant) {
    const int n = static_cast<int>(state.range(0));
    auto owned = std::make_unique<testsupport::PassThroughPlugin>();
    testsupport::PassThroughPlugin* plugin = owned.get();
    plugin->SetRequestedBlockSize(n);
    plugin->Settings().limiter = variant == Variant::Limiter || variant == Variant::LimiterAgc;
    plugin->Settings().agc = variant == Variant::Agc || variant == Variant::LimiterAgc;
    if (variant == Variant::Mono) plugin->SetChannelMode(3);
    testsupport::TestHostAdapter host(std::move(owned));
    host.Configure(kRate, 2, 2);
    QuarterRamps ramps;
    if (variant == Variant::MidiAndRamps) plugin->SetSubBlockRamps(&ramps);
    std::vector<float> l = Noise(n), r = Noise(n), ol(l.size()), orr(r.size());
    const std::vector<float*> ins{l.data(), r.data()}, outs{ol.data(), orr.data()};
    const uint8_t note[4] = {0x90, 60, 100, 0};
    host.Process(ins, outs, n);
    int64_t blocks = 0;
    for (auto _ : state) {
        if (variant == Variant::MidFade) {
            // Keep the crossfade running: switch direction every 16 blocks.
            if ((blocks++ & 15) == 0) plugin->SetBypass(!plugin->GetBypass());
        }
        if (variant == Variant::MidiAndRamps) {
            for (int e = 0; e < 64; ++e) plugin->ScheduleMIDIEvent(e * n / 64, note);
        }
        host.Process(ins, outs, n);
        benchmark::ClobberMemory();
    }
    SetNsPerFrame(state, n);
}

void BM_Baseline_CopyStereo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> l = Noise(n), r = Noise(n), ol(l.size()), orr(r.size());
    for (auto _ : state) {
        KVec::Copy(l.data(), ol.data(), n);
        KVec::Copy(r.data(), orr.data(), n);
        benchmark::ClobberMemory();
    }
    SetNsPerFrame(state, n);
}

void BM_Frame_PassThrough(benchmark::State& state) { Run(state, Variant::Plain); }
void BM_Frame_Limiter(benchmark::State& state) { Run(state, Variant::Limiter); }
void BM_Frame_Agc(benchmark::State& state) { Run(state, Variant::Agc); }
void BM_Frame_LimiterAndAgc(benchmark::State& state) { Run(state, Variant::LimiterAgc); }
void BM_Frame_MidBypassFade(benchmark::State& state) { Run(state, Variant::MidFade); }
void BM_Frame_ChannelModeMono(benchmark::State& state) { Run(state, Variant::Mono); }
void BM_Frame_64MidiEvents4Ramps(benchmark::State& state) { Run(state, Variant::MidiAndRamps); }

}  // namespace

BENCHMARK(BM_Baseline_CopyStereo)->Arg(64)->Arg(512);
BENCHMARK(BM_Frame_PassThrough)->Arg(64)->Arg(512);
BENCHMARK(BM_Frame_Limiter)->Arg(64)->Arg(512);
BENCHMARK(BM_Frame_Agc)->Arg(64)->Arg(512);
BENCHMARK(BM_Frame_LimiterAndAgc)->Arg(64)->Arg(512);
BENCHMARK(BM_Frame_MidBypassFade)->Arg(64)->Arg(512);
BENCHMARK(BM_Frame_ChannelModeMono)->Arg(64)->Arg(512);
BENCHMARK(BM_Frame_64MidiEvents4Ramps)->Arg(512);

// ns per stereo frame (host rate) of the block frame around a pass-through
// plug-in: plain, with the limiter, automatic gain or both on, in the middle of a
// bypass crossfade, in channel mode "Mono", and with 64 MIDI events and 4
// scheduled parameter changes (ramp points) per 512-sample block (the
// sub-block overhead). Baseline in the same run: copying the two channels.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/HostParameterPlugin.h"
#include "../tests/support/TestHostAdapter.h"
#include "support/FrameBenchSupport.h"

namespace {

constexpr double kRate = 48000.0;

std::vector<float> Noise(int n) { return benchsupport::Noise(n, 7u); }

using benchsupport::SetNsPerFrame;

enum class Variant { Plain, Limiter, Agc, LimiterAgc, MidFade, Mono, MidiAndRamps };

void Run(benchmark::State& state, Variant variant) {
    const int n = static_cast<int>(state.range(0));
    // A pass-through DSP with one host parameter the ramp points move.
    auto owned = std::make_unique<testsupport::HostParameterPlugin>();
    testsupport::HostParameterPlugin* plugin = owned.get();
    plugin->AddValue("Gain");
    plugin->SetRequestedBlockSize(n);
    plugin->Settings().limiter = variant == Variant::Limiter || variant == Variant::LimiterAgc;
    plugin->Settings().agc = variant == Variant::Agc || variant == Variant::LimiterAgc;
    if (variant == Variant::Mono) plugin->SetChannelMode(3);
    testsupport::TestHostAdapter host(std::move(owned));
    host.Configure(kRate, 2, 2);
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
            // Four points a quarter of the block apart.
            const double base = (blocks++ & 1) != 0 ? 0.1 : 0.5;
            for (int q = 1; q <= 4; ++q) plugin->ScheduleParameterChange(q * n / 4, 0, base + 0.1 * q);
        }
        host.Process(ins, outs, n);
        benchmark::ClobberMemory();
    }
    SetNsPerFrame(state, n);
}

void BM_Baseline_CopyStereo(benchmark::State& state) { benchsupport::CopyStereoBaseline(state, 7u); }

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

// ns per stereo frame (host rate) of the plug-in's block entry for a
// pass-through plug-in at 1x, and of the oversampler's way up and down at 2x,
// 8x and 16x in both filter forms, on 64- and 512-sample blocks. Baselines in
// the same run: copying the two channels (what a pass-through must cost at
// least), and the linear-phase filter applied directly in the time domain
// (the cost the FFT block convolution avoids).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/PassThroughPlugin.h"
#include "../tests/support/TestHostAdapter.h"
#include "dsp/spectral/KFFTConvolution.h"
#include "platform/vector/KVec.h"
#include "plugin/oversampling/KOversampler.h"
#include "support/FrameBenchSupport.h"

namespace {

constexpr double kRate = 48000.0;

std::vector<float> Noise(int n) { return benchsupport::Noise(n, 1u); }

using benchsupport::SetNsPerFrame;

void BM_Baseline_CopyStereo(benchmark::State& state) { benchsupport::CopyStereoBaseline(state, 1u); }

void BM_ProcessAudio_PassThrough_1x(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto plugin = std::make_unique<testsupport::PassThroughPlugin>();
    plugin->SetRequestedBlockSize(n);
    testsupport::TestHostAdapter host(std::move(plugin));
    host.Configure(kRate, 2, 2);
    std::vector<float> l = Noise(n), r = Noise(n), ol(l.size()), orr(r.size());
    float* ins[2];
    float* outs[2];
    for (auto _ : state) {
        ins[0] = l.data();
        ins[1] = r.data();
        outs[0] = ol.data();
        outs[1] = orr.data();
        host.ProcessAudio(ins, outs, n);
        benchmark::ClobberMemory();
    }
    SetNsPerFrame(state, n);
}

// Up, the identity at the high rate, down, for two channels.
void BM_Oversampler(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int factor = static_cast<int>(state.range(1));
    const bool hq = state.range(2) != 0;
    KOversampler os;
    os.Configure(kRate, factor, hq);
    KOversamplerChannel channels[2];
    for (KOversamplerChannel& c : channels) {
        os.ResetChannel(c);
        os.PrepareChannel(c, n);
    }
    std::vector<float> in = Noise(n), out(in.size());
    for (auto _ : state) {
        for (KOversamplerChannel& c : channels) {
            os.Upsample(c, in.data(), n);
            KVec::Copy(c.UpsampledInput(), c.OversampledOutput(), n * factor);
            os.Downsample(c, out.data(), n, false);
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(hq ? "HQ" : "IIR");
    SetNsPerFrame(state, n);
}

// The same linear-phase filter run directly: N multiply-adds per high-rate
// sample, up and down, two channels.
void BM_Baseline_DirectFir(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int factor = static_cast<int>(state.range(1));
    KOversampler os;
    os.Configure(kRate, factor, true);
    const int taps = os.GetFirLength();
    const float* h = os.GetFirTaps();
    const int high = n * factor;
    std::vector<float> history(static_cast<std::size_t>(taps + high), 0.0f), stage(static_cast<std::size_t>(high));
    std::vector<float> in = Noise(n), out(in.size());
    for (auto _ : state) {
        for (int channel = 0; channel < 2; ++channel) {
            for (int pass = 0; pass < 2; ++pass) {
                // Newest samples at the end of the history.
                KVec::Move(history.data() + high, history.data(), taps);
                float* x = history.data() + taps;
                if (pass == 0) {
                    KVec::Zero(x, high);
                    for (int i = 0; i < n; ++i) x[i * factor] = in[i] * static_cast<float>(factor);
                } else {
                    KVec::Copy(stage.data(), x, high);
                }
                for (int i = 0; i < high; ++i) {
                    float acc = 0.0f;
                    for (int k = 0; k < taps; ++k) acc += h[k] * x[i - k];
                    stage[i] = acc;
                }
            }
            for (int i = 0; i < n; ++i) out[i] = stage[i * factor];
        }
        benchmark::ClobberMemory();
    }
    SetNsPerFrame(state, n);
}

// BM_Oversampler's HQ filters as they ran at the high rate throughout: the
// same taps through KFFTConvolution::Process on the zero-stuffed block and
// on the whole high-rate block before taking every factor-th sample.
void BM_Baseline_FullRateFilters(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int factor = static_cast<int>(state.range(1));
    KOversampler os;
    os.Configure(kRate, factor, true);
    KFFTConvolution filter;
    filter.ImpulseResponse().SetCount(os.GetFirLength());
    KVec::Copy(os.GetFirTaps(), filter.ImpulseResponse().Data(), os.GetFirLength());
    filter.PrepareSpectrum();
    const int high = n * factor;
    KFFTConvolutionState up[2], down[2];
    for (int c = 0; c < 2; ++c) {
        up[c].work.GrowTo(2 * filter.GetFFTSize());
        down[c].work.GrowTo(2 * filter.GetFFTSize());
    }
    std::vector<float> in = Noise(n), out(in.size()), buffer(static_cast<std::size_t>(high));
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            KVec::Zero(buffer.data(), high);
            for (int i = 0; i < n; ++i) buffer[static_cast<std::size_t>(i) * factor] = in[i] * factor;
            filter.Process(up[c], buffer.data(), buffer.data(), high);
            filter.Process(down[c], buffer.data(), buffer.data(), high);
            for (int i = 0; i < n; ++i) out[i] = buffer[static_cast<std::size_t>(i) * factor];
        }
        benchmark::ClobberMemory();
    }
    SetNsPerFrame(state, n);
}

}  // namespace

BENCHMARK(BM_Baseline_CopyStereo)->Arg(64)->Arg(512);
BENCHMARK(BM_ProcessAudio_PassThrough_1x)->Arg(64)->Arg(512);
BENCHMARK(BM_Oversampler)->ArgsProduct({{64, 512}, {2, 8, 16}, {1, 0}})->ArgNames({"block", "factor", "hq"});
BENCHMARK(BM_Baseline_FullRateFilters)->ArgsProduct({{64, 512}, {2, 8, 16}})->ArgNames({"block", "factor"});
BENCHMARK(BM_Baseline_DirectFir)->ArgsProduct({{64, 512}, {2}})->ArgNames({"block", "factor"});

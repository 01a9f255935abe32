// ns per stereo frame of the AAX adapter's block through its process
// callback around a pass-through plug-in at blocks of 32, 64 and 512: a plain
// block, and a block with 100 MIDI packets from the host and 100 to it.
// Baseline in the same run: the same plug-in through the host-facing
// interface directly (what the adapter adds is the difference).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "../tests/support/TestHostAdapter.h"
#include "hosts/aax/KAudioPluginAAXAdapter.h"
#include "support/FrameBenchSupport.h"
#include "support/InterfaceBenchSupport.h"

namespace {

constexpr double kRate = 48000.0;

using benchsupport::MakeAdapterBenchPlugin;

// A stereo host that takes every packet without keeping it.
class Host final : public AAX_IController, public AAX_IMIDINode {
public:
    AAX_Result GetSampleRate(float* r) override {
        *r = static_cast<float>(kRate);
        return AAX_SUCCESS;
    }
    AAX_Result GetInputStemFormat(uint32_t* f) override {
        *f = 0x00010002u;
        return AAX_SUCCESS;
    }
    AAX_Result GetOutputStemFormat(uint32_t* f) override { return GetInputStemFormat(f); }
    AAX_Result SetSignalLatency(int32_t) override { return AAX_SUCCESS; }
    AAX_Result PostPacket(int32_t, const void*, uint32_t) override { return AAX_SUCCESS; }
    AAX_CMidiStream* GetNodeBuffer() override { return &stream; }
    AAX_Result PostMIDIPacket(AAX_CMidiPacket*) override {
        ++posted;
        return AAX_SUCCESS;
    }
    AAX_CMidiStream stream{};
    int64_t posted = 0;
};

void BM_Baseline_Interface(benchmark::State& state) {
    benchsupport::RunInterfaceBaseline(state, kRate, MakeAdapterBenchPlugin);
}

void Run(benchmark::State& state, bool busy) {
    const int n = static_cast<int>(state.range(0));
    Host host;
    auto adapter = std::make_unique<KAudioPluginAAXAdapter>(MakeAdapterBenchPlugin(n));
    adapter->Initialize(&host, nullptr, nullptr);
    std::array<uint8_t, 8> privateBlock{};
    adapter->ResetFieldData(KAudioPluginAAXAdapter::kFieldPrivate, privateBlock.data(), 8);
    std::vector<AAX_CMidiPacket> packets;
    for (int e = 0; e < 100; ++e) {
        packets.push_back({static_cast<uint32_t>(e * n / 100), 3, {0x90, static_cast<uint8_t>(40 + e % 40), 64, 0}, 0});
    }
    std::vector<float> l = benchsupport::Noise(n, 7u), r = benchsupport::Noise(n, 8u), ol(l.size()), orr(r.size());
    float* inputs[2] = {l.data(), r.data()};
    float* outputs[2] = {ol.data(), orr.data()};
    int32_t length = n;
    std::array<void*, KAudioPluginAAXAdapter::kFieldCount> context = {inputs,
                                                                      nullptr,
                                                                      outputs,
                                                                      &length,
                                                                      nullptr,
                                                                      static_cast<AAX_IMIDINode*>(&host),
                                                                      static_cast<AAX_IMIDINode*>(&host),
                                                                      privateBlock.data()};
    void* contexts[1] = {context.data()};
    const uint8_t note[4] = {0x90, 60, 100, 1};
    for (auto _ : state) {
        host.stream.mBufferSize = busy ? static_cast<uint32_t>(packets.size()) : 0;
        host.stream.mBuffer = packets.data();
        if (busy) {
            for (int e = 0; e < 100; ++e) adapter->GenerateMIDIEvent(e * n / 100, note);
        }
        KAudioPluginAAXAdapter::KAAXProcessCallback(contexts, contexts + 1);
        benchmark::ClobberMemory();
    }
    benchsupport::SetNsPerFrame(state, n);
}

void BM_Aax_Process(benchmark::State& state) { Run(state, false); }
void BM_Aax_Process100PacketsEachWay(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(BM_Baseline_Interface)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_Aax_Process)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_Aax_Process100PacketsEachWay)->Arg(32)->Arg(64)->Arg(512);

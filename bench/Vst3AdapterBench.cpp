// ns per stereo frame of the VST 3 adapter's process() around a pass-through
// plug-in at blocks of 32, 64 and 512: a plain block, and a block with 100
// parameter points and 100 note events from the host and 100 MIDI events to
// it. Baseline in the same run: the same plug-in through the host-facing
// interface directly (what the adapter adds is the difference).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/TestHostAdapter.h"
#include "Vst3HostObjects.h"
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "support/FrameBenchSupport.h"
#include "support/InterfaceBenchSupport.h"

namespace {

constexpr double kRate = 48000.0;

using benchsupport::MakeAdapterBenchPlugin;

void BM_Baseline_Interface(benchmark::State& state) {
    benchsupport::RunInterfaceBaseline(state, kRate, MakeAdapterBenchPlugin);
}

void Run(benchmark::State& state, bool busy) {
    using namespace vst3;
    const int n = static_cast<int>(state.range(0));
    auto* adapter = new KAudioPluginVST3Adapter(MakeAdapterBenchPlugin(n), nullptr);
    auto host = Vst3Ptr<render::HostApplication>::Adopt(new render::HostApplication);
    adapter->initialize(host.Get());
    ProcessSetup setup{kRealtime, kSample32, n, kRate};
    adapter->setupProcessing(setup);
    adapter->setActive(true);
    adapter->setProcessing(true);
    auto changes = Vst3Ptr<render::ParameterChangeList>::Adopt(new render::ParameterChangeList);
    auto events = Vst3Ptr<render::EventList>::Adopt(new render::EventList);
    auto out = Vst3Ptr<render::EventList>::Adopt(new render::EventList);
    std::vector<float> l = benchsupport::Noise(n, 7u), r = benchsupport::Noise(n, 8u), ol(l.size()), orr(r.size());
    float* inputs[2] = {l.data(), r.data()};
    float* outputs[2] = {ol.data(), orr.data()};
    AudioBusBuffers in{};
    in.numChannels = 2;
    in.channelBuffers32 = inputs;
    AudioBusBuffers outBus{};
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outputs;
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = n;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &outBus;
    data.inputParameterChanges = changes.Get();
    data.inputEvents = events.Get();
    data.outputEvents = out.Get();
    const uint8_t note[4] = {0x90, 60, 100, 1};
    int64_t blocks = 0;
    for (auto _ : state) {
        changes->Clear();
        events->Clear();
        out->Clear();
        if (busy) {
            const double base = (blocks++ & 1) != 0 ? 0.1 : 0.5;
            for (int p = 0; p < 100; ++p) {
                int32_t index = 0, point = 0;
                IParamValueQueue* queue = changes->addParameterData(static_cast<ParamID>(p % 10), index);
                if (queue != nullptr) queue->addPoint(p * n / 100, base + 0.004 * p, point);
            }
            for (int e = 0; e < 100; ++e) {
                Event event{};
                event.type = kNoteOnEvent;
                event.sampleOffset = e * n / 100;
                event.noteOn.pitch = static_cast<int16_t>(40 + e % 40);
                event.noteOn.velocity = 0.5f;
                events->addEvent(event);
                adapter->GenerateMIDIEvent(e * n / 100, note);
            }
        }
        adapter->process(data);
        benchmark::ClobberMemory();
    }
    benchsupport::SetNsPerFrame(state, n);
    adapter->setProcessing(false);
    adapter->setActive(false);
    adapter->terminate();
    adapter->release();
}

void BM_Vst3_Process(benchmark::State& state) { Run(state, false); }
void BM_Vst3_Process100Points100Events(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(BM_Baseline_Interface)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_Vst3_Process)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_Vst3_Process100Points100Events)->Arg(32)->Arg(64)->Arg(512);

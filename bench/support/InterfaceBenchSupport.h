#pragma once
// The baseline of the host adapter benchmarks: the same plug-in driven
// through the plug-in interface alone (the test host adapter), stereo noise
// in n-frame blocks, so each adapter's figure shows only what it adds.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/HostParameterPlugin.h"
#include "../tests/support/TestHostAdapter.h"
#include "FrameBenchSupport.h"

namespace benchsupport {

// The plug-in the adapter benchmarks drive: ten host parameters, stereo, MIDI
// in and out, set up for n-frame blocks.
inline std::unique_ptr<testsupport::HostParameterPlugin> MakeAdapterBenchPlugin(int n) {
    auto plugin = std::make_unique<testsupport::HostParameterPlugin>();
    for (const char* name : {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}) plugin->AddValue(name);
    plugin->SetRequestedBlockSize(n);
    plugin->Options().maxChannels = 2;
    plugin->Options().midiInput = true;
    plugin->Options().midiOutput = true;
    return plugin;
}

template <class MakePlugin>
void RunInterfaceBaseline(benchmark::State& state, double rate, MakePlugin make) {
    const int n = static_cast<int>(state.range(0));
    testsupport::TestHostAdapter host(make(n));
    host.Configure(rate, 2, 2);
    std::vector<float> l = Noise(n, 7u), r = Noise(n, 8u), ol(l.size()), orr(r.size());
    const std::vector<float*> ins{l.data(), r.data()}, outs{ol.data(), orr.data()};
    for (auto _ : state) {
        host.Process(ins, outs, n);
        benchmark::ClobberMemory();
    }
    SetNsPerFrame(state, n);
}

}  // namespace benchsupport

#pragma once
// The baseline of the host adapter benchmarks: the same plug-in driven
// through the plug-in interface alone (the test host adapter), stereo noise
// in n-frame blocks, so each adapter's figure shows only what it adds.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/support/TestHostAdapter.h"
#include "FrameBenchSupport.h"

namespace benchsupport {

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

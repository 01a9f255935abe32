#pragma once
// A plug-in of type P live in the test host (48 kHz, stereo), with a block
// of steady input to process after each state load: the fixture of the host
// chunk fuzz targets. Check aborts, so a fuzzer reports the input.
#include "support/TestHostAdapter.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

inline void FuzzCheck(bool ok) {
    if (!ok) std::abort();
}

template <class P>
struct LiveChunkHost {
    template <class... Args>
    explicit LiveChunkHost(Args&&... args) {
        auto p = std::make_unique<P>(std::forward<Args>(args)...);
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        for (int c = 0; c < 2; ++c) {
            in[c].assign(kBlock, 0.25f);
            out[c].assign(kBlock, 0.0f);
        }
    }
    std::vector<double> Values() const {
        std::vector<double> v;
        for (int32_t i = 0; i < plugin->GetParameterCount(); ++i)
            v.push_back(plugin->GetParameter(i)->GetNormalizedValue());
        return v;
    }
    // One block; every output sample must be finite.
    void ProcessOneBlock() {
        host->Process({in[0].data(), in[1].data()}, {out[0].data(), out[1].data()}, kBlock);
        for (int c = 0; c < 2; ++c)
            for (float s : out[c]) FuzzCheck(std::isfinite(s));
    }

    static constexpr int32_t kBlock = 64;
    P* plugin;
    std::unique_ptr<TestHostAdapter> host;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

}  // namespace testsupport

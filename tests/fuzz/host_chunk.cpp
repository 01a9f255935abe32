// A host chunk comes from a project file that may have been shared, damaged
// or made up: any bytes handed to a live plug-in must either load cleanly
// (every value finite and in range) or fail with the plug-in exactly at its
// previous state, and the plug-in must go on processing audio either way.
// Decompression is bounded by the loader's cap, so memory stays bounded.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/module/WarningBox.h"
#include "plugin/state/KHostChunk.h"
#include "support/StatePlugin.h"
#include "support/TestHostAdapter.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

struct LiveHost {
    LiveHost() {
        auto p = std::make_unique<testsupport::StatePlugin>(4);
        plugin = p.get();
        host = std::make_unique<testsupport::TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        for (int c = 0; c < 2; ++c) {
            in[c].assign(kBlock, 0.25f);
            out[c].assign(kBlock, 0.0f);
        }
    }
    std::vector<double> Values() {
        std::vector<double> v;
        for (int32_t i = 0; i < plugin->GetParameterCount(); ++i)
            v.push_back(plugin->GetParameter(i)->GetNormalizedValue());
        return v;
    }
    void ProcessOneBlock() {
        host->Process({in[0].data(), in[1].data()}, {out[0].data(), out[1].data()}, kBlock);
        for (int c = 0; c < 2; ++c) {
            for (float s : out[c]) Check(std::isfinite(s));
        }
    }

    static constexpr int32_t kBlock = 64;
    testsupport::StatePlugin* plugin;
    std::unique_ptr<testsupport::TestHostAdapter> host;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LiveHost live;
    const std::vector<double> before = live.Values();
    const bool loaded = LoadPluginSettings(*live.plugin, data, static_cast<std::int64_t>(size));
    const std::vector<double> after = live.Values();
    if (loaded) {
        for (double v : after) Check(std::isfinite(v) && v >= 0.0 && v <= 1.0);
        Check(!live.plugin->IsUndoAvailable());
    } else {
        Check(after == before);
    }
    Check(!live.plugin->Options().storing);
    Check(live.plugin->AutomationSuppression().load() == 0);
    live.ProcessOneBlock();
    // The headless warning box records every text; keep memory flat.
    platform::ClearRecordedWarningBoxes();
    live.host->edits.clear();
    return 0;
}

// A host chunk comes from a project file that may have been shared, damaged
// or made up: any bytes handed to a live plug-in must either load cleanly
// (every value finite and in range) or fail with the plug-in exactly at its
// previous state, and the plug-in must go on processing audio either way.
// Decompression is bounded by the loader's cap, so memory stays bounded.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/module/WarningBox.h"
#include "plugin/state/KHostChunk.h"
#include "support/LiveChunkHost.h"
#include "support/StatePlugin.h"

namespace {

using testsupport::FuzzCheck;
using LiveHost = testsupport::LiveChunkHost<testsupport::StatePlugin>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LiveHost live(4);
    const std::vector<double> before = live.Values();
    const bool loaded = LoadPluginSettings(*live.plugin, data, static_cast<std::int64_t>(size));
    const std::vector<double> after = live.Values();
    if (loaded) {
        for (double v : after) FuzzCheck(std::isfinite(v) && v >= 0.0 && v <= 1.0);
        FuzzCheck(!live.plugin->IsUndoAvailable());
    } else {
        FuzzCheck(after == before);
    }
    FuzzCheck(!live.plugin->Options().storing);
    FuzzCheck(live.plugin->AutomationSuppression().load() == 0);
    live.ProcessOneBlock();
    // The headless warning box records every text; keep memory flat.
    platform::ClearRecordedWarningBoxes();
    live.host->edits.clear();
    return 0;
}

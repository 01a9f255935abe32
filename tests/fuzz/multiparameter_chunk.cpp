// A host chunk loaded into a live plug-in with the product's 23
// multiparameters: whatever the bytes, the load ends with every value finite
// and in range, every link pointing at a row of the host table (or at none),
// the plug-in processing audio, and a state that saves and loads again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/streams/KMemoryStream.h"
#include "platform/gui/MessageSink.h"
#include "platform/module/WarningBox.h"
#include "plugin/state/KHostChunk.h"
#include "support/LiveChunkHost.h"
#include "support/MultiParameterPlugin.h"

namespace {

using testsupport::FuzzCheck;
using Plugin = testsupport::MultiParameterPlugin;

bool InUnit(double v) { return std::isfinite(v) && v >= 0.0 && v <= 1.0; }

void CheckState(Plugin& plugin) {
    for (int32_t i = 0; i < plugin.GetParameterCount(); ++i)
        FuzzCheck(InUnit(plugin.GetParameter(i)->GetNormalizedValue()));
    const int32_t rows = plugin.GetHostRowCount();
    for (int32_t m = 0; m < Plugin::kProductCount; ++m) {
        KMultiParameter& mp = plugin.Mp(m);
        FuzzCheck(InUnit(mp.Value().GetNormalizedValue()));
        FuzzCheck(mp.GetBankCount() >= 1 && mp.GetBankCount() <= MultiParameterLink::kBankCount);
        for (int32_t l = 0; l < mp.GetLinkCount(); ++l) FuzzCheck(mp.LinkAt(l).GetTargetIndex() < rows);
    }
    FuzzCheck(!plugin.Options().storing);
    FuzzCheck(plugin.AutomationSuppression().load() == 0);
    FuzzCheck(plugin.GetMissingResourceDepth() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testsupport::LiveChunkHost<Plugin> live;
    LoadPluginSettings(*live.plugin, data, static_cast<std::int64_t>(size));
    CheckState(*live.plugin);
    live.ProcessOneBlock();
    // Whatever was taken in writes back and reads again.
    KMemoryStream saved;
    FuzzCheck(SavePluginSettings(*live.plugin, saved));
    FuzzCheck(LoadPluginSettings(*live.plugin, saved.GetData(), saved.GetSize()));
    CheckState(*live.plugin);
    // The headless boxes record every text; keep memory flat.
    platform::ClearRecordedWarningBoxes();
    platform::ClearRecordedMessages();
    live.host->edits.clear();
    return 0;
}

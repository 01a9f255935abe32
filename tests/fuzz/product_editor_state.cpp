// A host chunk comes from a project file that may be damaged or made up, and
// a host may load it while no editor is open, then open the editor: whatever
// the chunk holds, the editor opens (headless, as a host opens it), blocks
// run with it open and after it closed, and every output stays finite. A
// display keeps what it read unparsed until the editor shows it, so a fault
// in that state only shows once the editor opens. A refused load leaves the
// state as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "io/streams/KMemoryStream.h"
#include "platform/module/WarningBox.h"
#include "plugin/state/KHostChunk.h"
#include "support/HeadlessWindowRig.h"
#include "support/ProductEditorRig.h"
#include "support/ProductHost.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

struct Rig {
    Rig() { testsupport::UseLargeScreen(windows); }
    // Its data home goes when the fuzzer exits.
    HeadlessWindowRig windows;
    testsupport::ProductHost product;
};

std::vector<uint8_t> Saved(CustomPlugin& plugin) {
    KMemoryStream out;
    Check(SavePluginSettings(plugin, out));
    const uint8_t* bytes = out.GetData();
    return std::vector<uint8_t>(bytes, bytes + out.GetSize());
}

void RunBlocks(testsupport::ProductHost& product) {
    std::vector<float> l(256, 0.5f), r(256, -0.5f), ol(256), orr(256);
    for (int32_t block = 0; block < 2; ++block) {
        product.host->Process({l.data(), r.data()}, {ol.data(), orr.data()}, 256);
        for (size_t i = 0; i < ol.size(); ++i) Check(std::isfinite(ol[i]) && std::isfinite(orr[i]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    CustomPlugin& plugin = *rig.product.plugin;
    const std::vector<uint8_t> before = Saved(plugin);
    if (!LoadPluginSettings(plugin, data, static_cast<std::int64_t>(size))) Check(Saved(plugin) == before);
    // The blocks first: an editor that failed to open must have left
    // nothing behind that they read.
    KCustomPluginEditor* editor = testsupport::OpenProductEditor(rig.windows, plugin);
    RunBlocks(rig.product);
    Check(editor != nullptr);
    plugin.SetEditorOpen(false);
    plugin.DestroyPluginWindow();
    rig.windows.Pump();
    RunBlocks(rig.product);
    // The headless warning box records every text; keep memory flat.
    platform::ClearRecordedWarningBoxes();
    rig.product.host->edits.clear();
    return 0;
}

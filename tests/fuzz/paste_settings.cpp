// "Paste settings" takes whatever text the clipboard holds, from any program:
// the text is read as a tree (either form Copy settings writes, or XML from
// elsewhere) and applied to the product as its settings. Nothing may crash
// or leak; a text that is refused (no tree, or no text at all) changes no
// setting, and whatever is applied leaves every public multiparameter finite
// and within 0..1 and the product processing finite audio.
#include "core/errors/KException.h"
#include "gui/windows/KClipboard.h"
#include "io/xml/KXmlNode.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KProductPresets.h"
#include "support/ProductHost.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testsupport::ProductHost live;
    // The bytes as foreign clipboard text (UTF-16 units, as another program's
    // text arrives), so that empty and control-only texts are tried too.
    KBuffer block;
    block.Resize(static_cast<std::int64_t>(size + 2));
    if (size > 0) std::memcpy(block.GetData(), data, size);
    block.GetData()[size] = 0;
    block.GetData()[size + 1] = 0;
    KClipboard::SetData(KClipboard::kFormatUnicodeText, std::move(block));

    KXmlNode before;
    before.SetName(KString("settings"));
    StorePresetNode(*live.plugin, before, KString());
    KXmlNode tree;
    try {
        PasteXmlFromClipboard(tree);
    } catch (const KException&) {
        KXmlNode after;
        after.SetName(KString("settings"));
        StorePresetNode(*live.plugin, after, KString());
        Check(after.Compare(before) == 0);
        return 0;
    }
    try {
        ApplyPresetNode(*live.plugin, tree, KString());
    } catch (const KException&) {}
    KPluginDefinition& d = live.plugin->Definition();
    for (int32_t i = 0; i < d.GetPublicMultiCount(); ++i) {
        const double v = live.plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue();
        Check(std::isfinite(v) && v >= 0.0 && v <= 1.0);
    }
    std::vector<float> l(256, 0.5f), r(256, -0.5f), ol(256), orr(256);
    live.host->Process({l.data(), r.data()}, {ol.data(), orr.data()}, 256);
    for (std::size_t i = 0; i < ol.size(); ++i) Check(std::isfinite(ol[i]) && std::isfinite(orr[i]));
    return 0;
}

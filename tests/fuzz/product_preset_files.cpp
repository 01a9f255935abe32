// The product's preset files and settings files come from disk, where any
// program or person may have put anything: whatever a file holds, loading it
// as the current preset of group 0 or of a further group, or as a settings
// file, must leave every public multiparameter finite within 0..1, every
// group's current folder and name inside its preset folder, and the product
// processing audio.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/errors/KException.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KPresetNames.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/settings/KSettingsFile.h"
#include "support/DataHome.h"
#include "support/ProductHost.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

struct Rig {
    Rig() {
        KPluginDefinition& d = product.plugin->Definition();
        d.AddPresetGroup(KString("Drums"));
        d.PresetGroups()[1].multis = {0, 16};
        preset = GetPresetFolder(*product.plugin, KString(), false).ToUtf8() + "/F.preset";
        group = GetPresetFolder(*product.plugin, KString("Drums"), false).ToUtf8() + "/F.preset";
        settings = home.Vendor() + "/F.settings";
    }
    DataHome home;
    testsupport::ProductHost product;
    std::string preset, group, settings;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    CustomPlugin& plugin = *rig.product.plugin;
    KPluginDefinition& d = plugin.Definition();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string* path : {&rig.preset, &rig.group, &rig.settings}) rig.home.Write(*path, bytes);
    for (int32_t g = 0; g < 2; ++g) {
        d.PresetGroups()[static_cast<size_t>(g)].Folder(d.GetActiveSlot()) = KString();
        d.PresetGroups()[static_cast<size_t>(g)].Name(d.GetActiveSlot()) = KString("F");
    }
    try {
        LoadPresetFile(plugin, KString());
    } catch (const KException&) {}
    try {
        LoadPresetFile(plugin, KString("Drums"));
    } catch (const KException&) {}
    try {
        LoadSettingsFile(plugin, KString::FromUtf8(rig.settings));
    } catch (const KException&) {}
    for (int32_t i = 0; i < d.GetPublicMultiCount(); ++i) {
        const double v = plugin.MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue();
        Check(std::isfinite(v) && v >= 0.0 && v <= 1.0);
    }
    for (KPluginDefinition::PresetGroup& g : d.PresetGroups()) {
        Check(IsRelativePresetFolder(g.folderA) && IsRelativePresetFolder(g.folderB));
        Check(IsPresetName(g.presetA) && IsPresetName(g.presetB));
    }
    std::vector<float> l(256, 0.5f), r(256, -0.5f), ol(256), orr(256);
    rig.product.host->Process({l.data(), r.data()}, {ol.data(), orr.data()}, 256);
    for (size_t i = 0; i < ol.size(); ++i) Check(std::isfinite(ol[i]) && std::isfinite(orr[i]));
    // Each load records an undo step; none may outlive the pools they draw
    // from when the process ends.
    plugin.ClearUndoHistory();
    return 0;
}

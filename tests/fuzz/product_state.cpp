// The product's own part of a host chunk (bypass, oversampling choice,
// editor size, A/B slots with their folders and preset names) comes from a
// project file that may be damaged or made up: whatever loads must leave
// every public multiparameter finite and within 0..1, every slot folder and
// preset name inside the preset folder, and the product processing audio.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/state/KProductStateStore.h"
#include "support/ProductHost.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testsupport::ProductHost live;
    KXmlNode node;
    try {
        KMemoryStream in;
        in.Attach(data, static_cast<int64_t>(size));
        node.Load(in);
    } catch (const KException&) { return 0; }
    live.plugin->Store(node, KStoreContext{0});
    KPluginDefinition& d = live.plugin->Definition();
    for (int32_t i = 0; i < d.GetPublicMultiCount(); ++i) {
        const double v = live.plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue();
        Check(std::isfinite(v) && v >= 0.0 && v <= 1.0);
    }
    for (const KPluginDefinition::PresetGroup& g : d.PresetGroups()) {
        Check(IsRelativePresetFolder(g.folderA) && IsRelativePresetFolder(g.folderB));
        Check(IsPresetName(g.presetA) && IsPresetName(g.presetB));
    }
    std::vector<float> l(256, 0.5f), r(256, -0.5f), ol(256), orr(256);
    live.host->Process({l.data(), r.data()}, {ol.data(), orr.data()}, 256);
    for (size_t i = 0; i < ol.size(); ++i) Check(std::isfinite(ol[i]) && std::isfinite(orr[i]));
    return 0;
}

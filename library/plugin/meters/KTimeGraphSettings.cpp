#include "plugin/meters/KTimeGraphSettings.h"

#include <algorithm>
#include <cmath>

#include "core/text/strings/KString.h"
#include "dsp/support/StoreAttributes.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"

void KTimeGraphSettings::StoreMode(KXmlNode& node, const KStoreContext& context) {
    const KXmlName name("Mode");
    if (context.IsStoring()) {
        if (mode == 0) return;
        // The byte itself, as an 8-bit integer.
        KVariant v;
        v.SetInt8(static_cast<int8_t>(mode));
        node.SetAttribute(name, v);
        return;
    }
    if (!node.HasAttribute(name)) {
        mode = 0;
        return;
    }
    // Earlier states hold it as a 32-bit integer; any width reads. A number
    // that no byte holds still means the graph view.
    const int32_t n = node.GetAttribute().GetInteger();
    mode = n >= -128 && n <= 255 ? static_cast<uint8_t>(n & 0xFF) : 1;
}

void KTimeGraphSettings::Store(KXmlNode& node, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    kstore::Double(node, context, KXmlName("SecondsPerPixel"), secondsPerPixel, kDefaultSecondsPerPixel);
    if (!writing) {
        if (!(std::isfinite(secondsPerPixel) && secondsPerPixel > 0.0)) secondsPerPixel = kDefaultSecondsPerPixel;
        secondsPerPixel = std::clamp(secondsPerPixel, kMinSecondsPerPixel, kMaxSecondsPerPixel);
    }
    if (detectionFeature) kstore::Flag(node, context, KXmlName("DetectSecondsPerPixel"), detectSecondsPerPixel, false);
    if (tempoFeature) kstore::Integer(node, context, KXmlName("TempoSyncValue"), tempoSyncValue, 0);
    if (storesMode) StoreMode(node, context);
    kstore::Flag(node, context, KXmlName("Enabled"), enabled, true);
    if (storesStatic) kstore::Flag(node, context, KXmlName("TimeGraphStatic"), timeGraphStatic, true);
    kstore::Flag(node, context, KXmlName("ProcessHiddenGraphs"), processHiddenGraphs, false);
    for (int32_t i = 0; i < 4; ++i) {
        double& guide = guides[static_cast<size_t>(i)];
        const KString text = KString("Guide") + KString::FromInteger(i);
        const KXmlName name(text);
        if (writing) {
            kstore::Double(node, context, name, guide, 1.0);
            continue;
        }
        if (KXmlNode* element = node.FindSubItem(text)) {
            guide = element->GetRequiredAttribute(KXmlName("value")).GetDouble();
        } else {
            kstore::Double(node, context, name, guide, 1.0);
        }
        if (!std::isfinite(guide)) guide = 1.0;
    }
}

// Stored forms of the detector EQ: its band points ("Graph") and its
// settings inside the owner's "SideChainEq" element.
#include <algorithm>
#include <cmath>

#include "core/math/KLogFrequency.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/SlopeNames.h"
#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlNode.h"

namespace {

bool NameIs(const KXmlNode& node, const char* name) {
    return CompareTextNoCase(node.GetName().ToLatin1().c_str(), name) == 0;
}

// The slope item as its text (always written); reading matches without
// regard to case, unknown or empty text gives "12", a missing key leaves it.
template <int32_t N>
void StoreSlope(KXmlNode& node, const KStoreContext& context, const KXmlName& name, int32_t& item,
                const KKeywordTable<N>& table) {
    if (context.IsStoring()) {
        KVariant v;
        v.SetText(KString::FromLatin1(table.Keyword(item >= 0 && item < N ? item : 2)));
        node.SetAttribute(name, v);
    } else if (node.HasAttribute(name)) {
        const int32_t index = table.IndexOf(node.GetAttribute().GetString());
        item = index >= 0 ? index : 2;
    }
}

}  // namespace

void KGraphPointList::Store(KXmlNode& node, const KStoreContext& context) {
    if (context.IsStoring()) {
        node.DeleteSubItems();
        for (KEqBand* band : points) band->Store(*node.AddSubItem(KString("point")), context);
        return;
    }
    size_t read = 0;
    for (KXmlNode* child = node.GetFirstChild(); child != nullptr && read < points.size();
         child = child->GetNextSibling()) {
        if (!NameIs(*child, "point")) continue;
        points[read++]->Store(*child, context);
    }
    for (size_t i = read; i < points.size(); ++i) points[i]->on = 0;
    // A value that is not a number becomes the lower bound.
    auto clamp = [](double& v, double lo, double hi) {
        if (!(v >= lo))
            v = lo;
        else if (v > hi)
            v = hi;
    };
    for (KEqBand* band : points) {
        clamp(band->x, minX, maxX);
        clamp(band->y, minY, maxY);
    }
}

void KEqShapeProcessor::Store(KXmlNode& node, const KStoreContext& context) {
    const bool reading = !context.IsStoring();
    if (reading) {
        ResetEqBands(*this, true);
        for (auto& band : bands) band->on = 0;
    }
    graph.Store(*node.GetOrAddSubItem(KString("Graph")), context);
    areas.Store(*node.GetOrAddSubItem(KString("Areas")), context);
    ResetEqBands(*this, false);
    kstore::Flag(node, context, "AutoListenEnabled", autoListen, false);
    if (hasHighPass) {
        kstore::Double(node, context, "HighPassF", highPassFrequency, kLog10Of20);
        StoreSlope(node, context, "HighPassType", highPassType, HighPassSlopeNames());
    }
    if (hasLowPass) {
        kstore::Double(node, context, "LowPassF", lowPassFrequency, kLog10Of20000);
        StoreSlope(node, context, "LowPassType", lowPassType, LowPassSlopeNames());
    }
    // Stored corners are outside input: held to the frequency range, a NaN
    // at the corner's off end.
    if (reading) {
        if (std::isnan(highPassFrequency)) highPassFrequency = graph.minX;
        if (std::isnan(lowPassFrequency)) lowPassFrequency = graph.maxX;
        highPassFrequency = std::clamp(highPassFrequency, graph.minX, graph.maxX);
        lowPassFrequency = std::clamp(lowPassFrequency, graph.minX, graph.maxX);
    }
    if (reading) {
        for (auto& band : bands) band->SnapSmoothed();
        // Loading runs off the audio thread: the detector delays the loaded
        // bands ask for get their rings now.
        ReserveDetectorDelays();
    }
}

#include "dsp/eq/band/KEqBandDynamics.h"

#include <algorithm>
#include <cmath>

#include "core/containers/KKeywordTable.h"
#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlNode.h"

namespace {

const char* const kModes[3] = {"Filtered compensated", "Filtered", "Entire spectrum"};
const char* const kShapes[3] = {"Linear", "Squared", "Logarithmic"};

const KKeywordTable<3>& ModeNames() {
    static const KKeywordTable<3> table(kModes);
    return table;
}
const KKeywordTable<3>& ShapeNames() {
    static const KKeywordTable<3> table(kShapes);
    return table;
}

// A keyword field: index 0 is never written; reading gives 0 when absent,
// the fallback for an empty or unlisted word.
void StoreKeyword(KXmlNode& node, const KStoreContext& context, const KXmlName& name, int32_t& value, int32_t fallback,
                  const KKeywordTable<3>& table) {
    if (context.IsStoring()) {
        if (value < 0 || value > 2) value = fallback;
        if (value != 0) {
            KVariant v;
            v.SetText(KString::FromLatin1(table.Keyword(value)));
            node.SetAttribute(name, v);
        }
        return;
    }
    if (!node.HasAttribute(name)) {
        value = 0;
        return;
    }
    const KString text = node.GetAttribute().GetString();
    const int32_t index = text.IsEmpty() ? -1 : table.IndexOf(text);
    value = index >= 0 ? index : fallback;
}

// A double that is not a number is never written.
void StoreDouble(KXmlNode& node, const KStoreContext& context, const KXmlName& name, double& value,
                 double defaultValue) {
    if (context.IsStoring() && std::isnan(value)) return;
    kstore::Double(node, context, name, value, defaultValue);
}

}  // namespace

void KEqBandDynamics::Reset(double width) {
    enabled = 1;
    depth = 0.0;
    attack = 0.0;
    release = 0.0;
    rmsLength = 0.002;
    peakHold = 0.002;
    threshold = 0.0;
    levelGain = 0.0;
    linkChannels = 1.0;
    detectorDelay = 0.0;
    transient = 0.0;
    linkGrid.assign(2, std::vector<float>(2, 1.0f));
    linkGridEnabled = 0;
    mode = 0;
    shape = 1;
    inputMeasurement = 0;
    sideChain = 0;
    highPass = kLog10Of20;
    highPassQ = width;
    lowPass = kLog10Of20000;
    lowPassQ = width;
    bandPassEnabled = 0;
    dynamicGainShape.FreePoints();
    dynamicGainShape.AdvanceChangeCounter();
    dynamicGainShape.SetLine(0.0, 1.0);
    gainShapeEnabled = 0;
    gainShapeShift = 0.0;
    gainShapeScale = 1.0;
    harmonicsByFundamental = 0;
}

int32_t KEqBandDynamics::DetectorDelaySamples(double sampleRate) const {
    if (!(detectorDelay > 0.0) || !(sampleRate > 0.0)) return 0;
    // The rate's bound keeps the product within int32.
    return static_cast<int32_t>(std::min(detectorDelay, kMaxDetectorDelay) * std::min(sampleRate, 1e9));
}

void KEqBandDynamics::ResizeLinkGrid(int32_t channels) {
    const size_t m = static_cast<size_t>(channels > 2 ? channels : 2);
    linkGrid.resize(m);
    for (std::vector<float>& row : linkGrid) row.resize(m, 1.0f);
}

KString KEqBandDynamics::LinkGridName(int32_t row, int32_t column) {
    KString name("LinkGrid");
    name.Append(KString::FromInteger(row));
    if (row >= 10 || column >= 10) name.Append(KString("_"));
    name.Append(KString::FromInteger(column));
    return name;
}

void KEqBandDynamics::Store(KXmlNode& node, const KStoreContext& context, double defaultWidth) {
    const bool writing = context.IsStoring();
    kstore::Flag(node, context, "Dynamics.Enabled", enabled, true);
    StoreDouble(node, context, "Dynamics.Depth", depth, 0.0);
    StoreDouble(node, context, "Dynamics.Attack", attack, 0.0);
    StoreDouble(node, context, "Dynamics.Release", release, 0.0);
    StoreDouble(node, context, "Dynamics.RMSLength", rmsLength, 0.002);
    StoreDouble(node, context, "Dynamics.PeakHold", peakHold, 0.002);
    StoreDouble(node, context, "Dynamics.Threshold", threshold, 0.0);
    StoreDouble(node, context, "Dynamics.LevelGain", levelGain, 0.0);
    StoreDouble(node, context, "Dynamics.LinkChannels", linkChannels, 1.0);
    StoreDouble(node, context, "Dynamics.DetectorDelay", detectorDelay, 0.0);
    StoreDouble(node, context, "Dynamics.Transient", transient, 0.0);
    StoreKeyword(node, context, "Dynamics.Mode", mode, 0, ModeNames());
    StoreKeyword(node, context, "Dynamics.Shape", shape, 1, ShapeNames());
    kstore::Flag(node, context, "Dynamics.InputMeasurement", inputMeasurement, false);
    kstore::Flag(node, context, "Dynamics.SideChain", sideChain, false);
    kstore::Flag(node, context, "Dynamics.BandPassEnabled", bandPassEnabled, false);
    StoreDouble(node, context, "Dynamics.HighPass", highPass, kLog10Of20);
    StoreDouble(node, context, "Dynamics.HighPassQ", highPassQ, defaultWidth);
    StoreDouble(node, context, "Dynamics.LowPass", lowPass, kLog10Of20000);
    StoreDouble(node, context, "Dynamics.LowPassQ", lowPassQ, defaultWidth);
    kstore::Flag(node, context, "Dynamics.GainShapeEnabled", gainShapeEnabled, false);
    if (gainShapeEnabled) {
        StoreDouble(node, context, "Dynamics.GainShapeShift", gainShapeShift, 0.0);
        StoreDouble(node, context, "Dynamics.GainShapeScale", gainShapeScale, 1.0);
        KStoreContext child;
        child.flags = context.flags & 3u;
        dynamicGainShape.Store(*node.GetOrAddSubItem(KString("DynamicGainShape")), child, true);
        if (!writing) {
            dynamicGainShape.Changed();
            if (dynamicGainShape.GetPointCount() == 0) dynamicGainShape.SetLine(0.0, 1.0);
        }
    }
    kstore::Flag(node, context, "Dynamics.LinkGridEnabled", linkGridEnabled, false);
    if (linkGridEnabled) {
        const int32_t m = LinkGridSize();
        for (int32_t r = 0; r < m; ++r) {
            std::vector<float>& row = linkGrid[static_cast<size_t>(r)];
            for (int32_t c = 0; c < static_cast<int32_t>(row.size()); ++c) {
                const KXmlName name(LinkGridName(r, c));
                float& cell = row[static_cast<size_t>(c)];
                if (writing) {
                    const float d = cell - 1.0f;
                    if (std::fabs(static_cast<double>(d)) >= 1e-10) {
                        KVariant v;
                        v.SetFloat(cell);
                        node.SetAttribute(name, v);
                    }
                } else {
                    cell = node.HasAttribute(name) ? node.GetAttribute().GetFloat() : 1.0f;
                }
            }
        }
    }
    kstore::Flag(node, context, "Dynamics.HarmonicsByFundamental", harmonicsByFundamental, false);
}

#include "multiband/analyzer/curves/KGraphZoom.h"

#include <algorithm>

#include "dsp/support/StoreAttributes.h"
#include "multiband/analyzer/AnalyzerStoreFields.h"

namespace {
constexpr double kHighestMinimum = 0.9999999999;
constexpr double kNarrowest = 1e-10;

// NaN and values below 0 read as 0.
double Limited(double v, double lo, double hi) { return v >= lo ? std::min(v, hi) : lo; }
}  // namespace

void KGraphZoom::Store(KXmlNode& parent, const KStoreContext& context, const KStringBase& name) {
    using kstore::Double;
    using kstore::Flag;
    const bool reading = !context.IsStoring();
    analyzerstore::InChild(parent, context, name, [&](KXmlNode& node) {
        Double(node, context, KXmlName(KString("MinX")), minX, 0.0);
        Double(node, context, KXmlName(KString("MinY")), minY, 0.0);
        minX = Limited(minX, 0.0, kHighestMinimum);
        minY = Limited(minY, 0.0, kHighestMinimum);
        Double(node, context, KXmlName(KString("MaxX")), maxX, 1.0);
        Double(node, context, KXmlName(KString("MaxY")), maxY, 1.0);
        if (reading) {
            maxX = Limited(maxX, minX + kNarrowest, 1.0);
            maxY = Limited(maxY, minY + kNarrowest, 1.0);
        }
        Flag(node, context, KXmlName(KString("LX")), lx, false);
        Flag(node, context, KXmlName(KString("LY")), ly, false);
    });
}

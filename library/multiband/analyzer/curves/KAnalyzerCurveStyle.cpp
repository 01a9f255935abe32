#include "multiband/analyzer/curves/KAnalyzerCurveStyle.h"

#include "dsp/support/StoreAttributes.h"
#include "multiband/analyzer/AnalyzerStoreFields.h"

KAnalyzerCurveStyle KAnalyzerCurveStyle::Make(float fill, int32_t lineWidth, bool peaks, bool showColorValues,
                                              uint32_t color0, uint32_t color1) {
    KAnalyzerCurveStyle s;
    s.fill = fill;
    s.lineWidth = lineWidth;
    s.peaks = peaks;
    s.showColorValues = showColorValues;
    s.color0 = s.defaultColor0 = color0;
    s.color1 = s.defaultColor1 = color1;
    return s;
}

void KAnalyzerCurveStyle::Store(KXmlNode& node, const KStoreContext& context) {
    using analyzerstore::Color;
    using analyzerstore::Float;
    Float(node, context, "Fill", fill, 1.0f);
    Float(node, context, "Line", line, 1.0f);
    kstore::Integer(node, context, KXmlName(KString("LineWidth")), lineWidth, 1);
    kstore::Flag(node, context, KXmlName(KString("Peaks")), peaks, false);
    kstore::Flag(node, context, KXmlName(KString("ShowColorValues")), showColorValues, false);
    kstore::Flag(node, context, KXmlName(KString("ShowColorValuesFill")), showColorValuesFill, false);
    Color(node, context, "Color0", color0, defaultColor0, false);
    Color(node, context, "Color1", color1, defaultColor1, false);
}

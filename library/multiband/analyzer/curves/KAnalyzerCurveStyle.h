#pragma once
// KAnalyzerCurveStyle: how one analyzer curve is drawn (fill and line
// opacity, line width, peak and colour-value flags, two colours with their
// defaults) and its store inside the curve's element.
#include <cstdint>

class KXmlNode;
struct KStoreContext;

struct KAnalyzerCurveStyle {
    float fill = 1.0f;
    float line = 1.0f;
    int32_t lineWidth = 1;
    bool peaks = false;
    bool showColorValues = false;
    bool showColorValuesFill = false;
    uint32_t color0 = 0;
    uint32_t color1 = 0;
    uint32_t defaultColor0 = 0;
    uint32_t defaultColor1 = 0;

    // A style whose colours start at their defaults.
    static KAnalyzerCurveStyle Make(float fill, int32_t lineWidth, bool peaks, bool showColorValues, uint32_t color0,
                                    uint32_t color1);

    // Writes into node when the context writes, else reads from it; values
    // at their defaults are not written and missing ones read as defaults.
    void Store(KXmlNode& node, const KStoreContext& context);

    bool operator==(const KAnalyzerCurveStyle&) const = default;
};

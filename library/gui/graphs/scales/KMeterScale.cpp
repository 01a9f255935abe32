// The nine meter axes and the axis label formatters.
#include "gui/graphs/scales/KMeterScale.h"

#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KValueText.h"
#include "gui/graphs/scales/KAxisLabelFormatters.h"

namespace {

std::unique_ptr<KScale> BuildMeterAxis(int32_t type) {
    struct UnitAxis {
        double minimum, maximum;
        int32_t period;
        const char16_t* unit;
    };
    static constexpr UnitAxis kUnitAxes[] = {
        {-48, 48, 6, u"dB"}, {-80, 0, 10, u"dB"}, {-40, 0, 10, u"dB"},
        {-18, 9, 3, u"LU"},  {-36, 18, 6, u"LU"}, {-54, 27, 9, u"LU"},
    };
    switch (type) {
    case 1:
    case 2: {
        auto scale = std::make_unique<KScale>();
        scale->BuildIntegerLabels(type == 1 ? 0 : -100, 100, 20);
        return scale;
    }
    case 3: return std::make_unique<KDecibelScale>(0);
    default: {
        const UnitAxis& axis = kUnitAxes[type - 4];
        return std::make_unique<KScale>(axis.minimum, axis.maximum, axis.period, KString(axis.unit));
    }
    }
}

}  // namespace

KScale* KMeterScale::CurrentScale() {
    if (type_ < 1 || type_ > kTypeCount) return nullptr;
    std::unique_ptr<KScale>& slot = scales_[type_ - 1];
    if (!slot) slot = BuildMeterAxis(type_);
    return slot.get();
}

bool KMeterScale::Layout(KDrawer& drawer, const KRect& axis, int32_t orientation, KScaleLayout& result,
                         const KScaleLabelStyle& style, double viewStart, double viewEnd, int64_t colour) {
    KScale* scale = CurrentScale();
    if (scale == nullptr) return false;
    return scale->Layout(drawer, axis, orientation, result, style, viewStart, viewEnd, colour);
}

KString& FormatPercentLabel(KString& out, const KGraphEditor* /*editor*/, double value) {
    out = FormatPercent(value);
    return out;
}

KString& FormatDecibelLabel(KString& out, const KGraphEditor* /*editor*/, double value) {
    out = KStringFormatter::Format(KString(u"{+0.2} dB"), value);
    // The formatter leaves zero unsigned; an axis reads better with "+0.00".
    if (!out.IsEmpty() && out[0] != u'-' && out[0] != u'+') out = KString(u"+") + out;
    return out;
}

#include "plugin/values/units/KValueQ.h"

#include <algorithm>
#include <cmath>

#include "core/text/formatting/KStringFormatter.h"
#include "plugin/values/base/KValueCurves.h"

KValueQ::KValueQ(double initial, double min, double max) : KValueDouble(initial, min, max) { SetFormat("{0;.2}"); }

double KValueQ::QOfPosition(double p) { return 20.0 - 19.95 * kvaluecurves::FourthRoot(std::max(p, 0.0)); }

double KValueQ::PositionOfQ(double q) {
    // Clamped before the power, so a Q above 20 reads as position 0 rather
    // than folding back up from the even power.
    const double base = (20.0 - q) / 19.95;
    return std::isnan(base) ? 0.0 : kvaluecurves::FourthPower(std::clamp(base, 0.0, 1.0));
}

KString KValueQ::FormatQ(double p) { return KStringFormatter::Format("{0;.2}", QOfPosition(p)); }

bool KValueQ::SetText(const KString& text) {
    const double before = Get();
    Set(PositionOfQ(text.ToDouble()));
    Validate();
    return std::fabs(Get() - before) >= 1e-10;
}

double KValueQ::ParseToNormalized(const KString& text) const { return ValueToNormalized(PositionOfQ(text.ToDouble())); }

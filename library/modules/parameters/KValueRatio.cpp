#include "modules/parameters/KValueRatio.h"

#include <cmath>

#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KStringScanner.h"

KString KValueRatio::RatioText(double ratio) {
    if (std::fabs(ratio - kInfinity) < 1e-10) return KString("Infinity");
    if (ratio + 1e-10 >= 1.0) return KStringFormatter::Format(KString("{0.2} : 1"), ratio);
    return KStringFormatter::Format(KString("1 : {0.2}"), 2.0 - ratio);
}

double KValueRatio::ParseRatio(const KString& text) {
    KStringScanner scanner(KString("1 : {0}"), text);
    if (scanner.ItemCount() == 1) return 2.0 - scanner.Item(0).ToDouble();
    return text.ToDouble();
}

KString KValueRatio::GetText() const { return FormatValue(GetNormalized()); }

KString KValueRatio::FormatValue(double position) const { return RatioText(NormalizedToValue(position)); }

double KValueRatio::ParseToNormalized(const KString& text) const {
    const double n = ValueToNormalized(ParseRatio(text));
    return n < 0.0 ? 0.0 : (n > 1.0 ? 1.0 : n);
}

bool KValueRatio::SetText(const KString& text) { return SetNormalized(ParseToNormalized(text)); }

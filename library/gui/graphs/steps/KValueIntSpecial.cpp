#include "gui/graphs/steps/KValueIntSpecial.h"

#include <algorithm>

KValueIntSpecial::KValueIntSpecial(int32_t* binding, int32_t special, const KString& specialText, int32_t min,
                                   int32_t max)
    : KValueInt(min, min, max), special_(special), specialText_(specialText) {
    BindValue(binding);
    *ValuePointer() = std::clamp(*ValuePointer(), min, max);
}

KString KValueIntSpecial::GetText() const { return Get() == special_ ? specialText_ : KValueInt::GetText(); }

KString KValueIntSpecial::GetIndexText(int32_t index) const {
    if (index == special_) return specialText_;
    const int32_t n = GetStepCount();
    return FormatValue(n < 2 ? 0.0 : static_cast<double>(index) / (n - 1));
}

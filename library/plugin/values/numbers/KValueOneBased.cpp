#include "plugin/values/numbers/KValueOneBased.h"

bool KValueOneBased::SetText(const KString& text) {
    return StoreValidated(static_cast<int64_t>(ParseLeadingInteger(text)) - 1);
}

double KValueOneBased::ParseToNormalized(const KString& text) const {
    return ValueToNormalized(static_cast<double>(ParseLeadingInteger(text)) - 1.0);
}

KString KValueOneBased::GetStepText(int32_t index) const {
    return KValueInt::IntegerText(static_cast<int64_t>(GetMin()) + index + 1);
}

bool KValueOneBased::SetStep(int32_t index) { return StoreValidated(static_cast<int64_t>(GetMin()) + index); }

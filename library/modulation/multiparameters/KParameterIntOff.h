#pragma once
// KParameterIntOff: an integer parameter whose lowest number reads "Off"
// (a multiparameter's Step count: 1 means no stepping).
#include "plugin/parameters/kinds/KParameterInt.h"

class KParameterIntOff : public KParameterInt {
public:
    static constexpr char kZeroText[] = "Off";

    KParameterIntOff(int32_t initial, int32_t min, int32_t max) : KParameterInt(initial, min, max) {}

    KString GetText() const override {
        return Value().Get() > Value().GetMin() ? KParameterInt::GetText() : KString(kZeroText);
    }
    KString FormatValue(double x) const override {
        return x <= 1e-10 ? KString(kZeroText) : KParameterInt::FormatValue(x);
    }
};

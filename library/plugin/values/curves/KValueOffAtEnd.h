#pragma once
// KValueOffAtEnd<Base, kEnd>: a value of kind Base that shows an end text
// ("Off" unless the owner replaces it, e.g. "Auto") in place of its own text
// at the low (KValueEnd::Min) or the high (KValueEnd::Max) end of its range.
#include "core/text/strings/KString.h"

enum class KValueEnd { Min, Max };

template <class Base, KValueEnd kEnd>
class KValueOffAtEnd : public Base {
public:
    using Base::Base;

    KString GetText() const override {
        const bool atEnd =
            kEnd == KValueEnd::Min ? this->Get() <= this->GetMin() + 1e-10 : this->GetMax() <= this->Get() + 1e-10;
        return atEnd ? endText_ : Base::GetText();
    }
    KString FormatValue(double position) const override {
        const bool atEnd = kEnd == KValueEnd::Min ? position <= 1e-10 : position + 1e-10 >= 1.0;
        return atEnd ? endText_ : Base::FormatValue(position);
    }
    const KString& GetEndText() const { return endText_; }
    void SetEndText(const KString& text) { endText_ = text; }

private:
    KString endText_ = "Off";
};

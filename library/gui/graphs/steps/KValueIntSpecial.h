#pragma once
// KValueIntSpecial: an integer value with one value shown as a word of its
// own ("Off" for a quantization of 1).
#include "plugin/values/numbers/KValueInt.h"

class KValueIntSpecial : public KValueInt {
public:
    // The bound value (null: own storage) is clamped into min..max.
    KValueIntSpecial(int32_t* binding, int32_t special, const KString& specialText, int32_t min, int32_t max);

    KString GetText() const override;
    // The special text for the step index equal to the special value, else
    // the text of the value at the relative position index / (n - 1).
    KString GetIndexText(int32_t index) const;

    int32_t GetSpecial() const { return special_; }

private:
    int32_t special_;
    KString specialText_;
};

#include "gui/controls/pickers/KValuePickerChoice.h"

KValuePickerKind PickerForFrequencyRange(double minimum, double maximum) {
    return maximum > 20.0 && minimum < 20000.0 ? KValuePickerKind::Frequency : KValuePickerKind::None;
}

KValuePickerKind PickerForValueText(const KString& text) {
    int32_t space = -1;
    for (int32_t i = 0; i < text.Length(); ++i)
        if (text.At(i) == u' ') space = i;
    const KString unit = text.Mid(space + 1, text.Length() - space - 1);
    if (unit.CompareNoCase(0, KString("ms")) == 0 && text.Length() > 3) return KValuePickerKind::Tempo;
    if (unit.CompareNoCase(0, KString("kHz")) == 0) return KValuePickerKind::Frequency;
    if (unit.CompareNoCase(0, KString("Hz")) == 0 && text.ToDouble() > 19.0) return KValuePickerKind::Frequency;
    return KValuePickerKind::None;
}

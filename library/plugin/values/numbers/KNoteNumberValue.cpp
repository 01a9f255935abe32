#include "plugin/values/numbers/KNoteNumberValue.h"

#include "core/text/formatting/KValueText.h"

KString KNoteNumberValue::NoteText(int32_t note) {
    if (static_cast<uint32_t>(note) >= 128u) return KString("Off");
    KString text = KString::FromInteger(note);
    text.Append(KString(" ("));
    text.Append(FormatNoteName(note));
    text.Append(KString(")"));
    return text;
}

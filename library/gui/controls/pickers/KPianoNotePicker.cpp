#include "gui/controls/pickers/KPianoNotePicker.h"

#include "gui/controls/KLayout.h"
#include "gui/controls/pickers/KPianoKeyboard.h"
#include "gui/controls/pickers/KValueEntryField.h"
#include "plugin/values/numbers/KNoteNumberValue.h"

#include <algorithm>

KPianoNotePicker::KPianoNotePicker(KControl* spacer, KValueEntryField& field, KPianoKeyboard& piano)
    : KControl(spacer, KString("NoteToFrequency")), field_(field), piano_(piano) {
    piano_.SelectKey(KeyOfText(field_.GetEntryText()));
    (new KSideLayout(spacer, 2))->AddControl(this);
    spacer->RefreshLayout();
}

int32_t KPianoNotePicker::KeyOfText(const KString& text) {
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text.At(0) == u'-';
    if (negative) ++i;
    int64_t key = 0;
    for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i)
        key = std::min<int64_t>(key * 10 + (text.At(i) - u'0'), 1000);
    return static_cast<int32_t>(std::clamp<int64_t>(negative ? -key : key, 0, 127));
}

void KPianoNotePicker::OnKeySelected(int32_t key) { field_.SetEntryText(KNoteNumberValue::NoteText(key)); }

void KPianoNotePicker::LoadWindowState(KXmlNode& node) {
    KControl::LoadWindowState(node);
    piano_.SelectKey(KeyOfText(field_.GetEntryText()));
}

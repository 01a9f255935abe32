#include "gui/controls/standard/KStatic.h"

KStatic::KStatic(KControl* parent, const KString& name, const KTextLabel& label, int32_t flags)
    : KStaticText(parent, name, label), flags_(flags) {
    SetControlType(kControlTypeStatic);
    SetStateBit(1, 1, false);
}

void KStatic::SetText(const KString& text) {
    KTextLabel label = GetCaptionLabel();
    label.SetText(text);
    SetLabel(label);
}

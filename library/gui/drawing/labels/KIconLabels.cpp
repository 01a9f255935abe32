#include "gui/drawing/labels/KIconLabels.h"

KTextLabel MakeIconLabel(int32_t icon, uint8_t imagePlacement) {
    KTextLabel label;
    KTextLabelData& data = label.Edit();
    data.SetIcon(icon);
    data.imageAlignment = imagePlacement;
    return label;
}

KTextLabel MakeTextIconLabel(const char* text, int32_t icon, int32_t imagePosition) {
    KTextLabel label;
    KTextLabelData& data = label.Edit();
    data.SetText(KString::FromLatin1(text ? text : ""));
    data.SetIcon(icon);
    data.imagePosition = imagePosition;
    return label;
}

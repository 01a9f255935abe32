#include "gui/controls/dialogs/KLabelFactories.h"

KTextLabel MakeStdBitmapLabel(int32_t bitmap, uint8_t placement) {
    KTextLabel label;
    KTextLabelData& data = label.Edit();
    data.Clear();
    data.SetStyleBitmap(bitmap);
    data.imageAlignment = placement;
    return label;
}

KTextLabel MakeBitmapLabel(KImageBase* bitmap, uint8_t placement) {
    KTextLabel label;
    KTextLabelData& data = label.Edit();
    data.Clear();
    data.SetBitmap(bitmap);
    data.imageAlignment = placement;
    return label;
}

KTextLabel MakeTextLabel(const KString& text, uint8_t layoutFlags) { return KTextLabel(text, layoutFlags); }

#include "gui/controls/image/views/KImageView.h"

#include "gui/controls/image/KImageAttributes.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"

KImageView::KImageView(KControl* parent, const KString& name) : KControl(parent, name) {
    SetControlType(kControlTypeStatic);
    SetStateBit(1, 1, false);  // not a Tab stop
    SetStateBit(5, 4, false);  // no hover highlighting
}

void KImageView::ReadImageAttributes(KXmlNode& element, KImageLibrary* library) {
    const KColorAdjustment neutral;
    LoadImageAttribute(image_, element, "image", library, neutral);
    LoadImageAttribute(disabledImage_, element, "imagedisabled", library, neutral);
    alpha_ = imageattr::Byte(element, "alpha", 255);
    disabledAlpha_ = ReadDisabledAlpha(element);
    const KSize size = image_.Count() > 0 ? LargestSize(image_) : LargestSize(disabledImage_);
    SetSize(size.width, size.height);
}

bool KImageView::Paint(KDrawer& drawer) {
    const KSize size = GetEffectiveSize();
    const KChosenImage state = ChooseStateImage(IsEnabledInTree(), image_, disabledImage_, disabledAlpha_);
    KBitmap* variant = VariantForWidth(*state.set, size.width, true);
    if (!variant) return false;
    drawer.StretchBlt(KRect{0, 0, size.width - 1, size.height - 1}, variant, WholeOf(*variant),
                      CombineAlpha(alpha_, state.factor), KDrawMode::AlphaBlend);
    return false;
}

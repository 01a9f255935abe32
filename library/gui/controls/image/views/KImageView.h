#pragma once
// KImageView: a static picture of the image library ("image"), with a
// picture of its own ("imagedisabled") or a dimmed look while disabled. No
// value, no input of its own. Its size is that of its largest variant.
#include "gui/controls/KControl.h"
#include "gui/drawing/images/KImageLibrary.h"

class KImageView : public KControl {
public:
    KImageView(KControl* parent, const KString& name);
    void ReadImageAttributes(KXmlNode& element, KImageLibrary* library);
    bool Paint(KDrawer& drawer) override;

    uint8_t GetAlpha() const { return alpha_; }
    uint8_t GetDisabledAlpha() const { return disabledAlpha_; }

private:
    KImageSet image_;
    KImageSet disabledImage_;
    uint8_t alpha_ = 255;
    uint8_t disabledAlpha_ = 30;
};

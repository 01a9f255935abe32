#pragma once
// KImageText: a fixed text ("text", formatted once by the font template)
// drawn through a font template. Clicks pass through it.
#include "gui/controls/KControl.h"
#include "gui/controls/image/KFontTemplate.h"

class KImageLibrary;

class KImageText : public KControl {
public:
    KImageText(KControl* parent, const KString& name);
    void ReadImageAttributes(KXmlNode& element, KImageLibrary* library);
    bool Paint(KDrawer& drawer) override;
    const KString& GetText() const { return text_; }
    KFontTemplate& Font() { return font_; }
    void SetScale(double x, double y) {
        scaleX_ = x;
        scaleY_ = y;
    }

private:
    KFontTemplate font_;
    KString text_;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
};

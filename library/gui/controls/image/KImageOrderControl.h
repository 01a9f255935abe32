#pragma once
// KImageOrderControl: the order control of an editor definition ("order"),
// with two looks for its items. Text mode (no "image"): each item is a
// coloured, optionally rounded box with its label drawn through a font
// template. Image mode: the picture is a vertical strip of one band per
// item, and each item shows its own band wherever it is dragged. Layout,
// dragging, keys, enabling and the bound value are the order control's.
#include "gui/controls/image/KFontTemplate.h"
#include "gui/controls/values/KOrderControl.h"
#include "gui/drawing/images/KImageLibrary.h"

class KImageOrderControl : public KOrderControl {
public:
    KImageOrderControl(KControl* parent, const KString& name, KRangedValue* bound);

    // Throws the missing "size" (or "count" in image mode), "Unusable number
    // of items for order control." for a count outside 2..12 and "Incorrect
    // number of item colors for order control.". Items are built once.
    void ReadImageAttributes(KXmlNode& element, KImageLibrary* library);
    bool Paint(KDrawer& drawer) override;
    void PaintItem(KDrawer& drawer, int32_t position, KOrderItem& item, const KRect& rect, bool current) override;

    void SetScale(double x, double y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    bool IsImageMode() const { return image_.Count() > 0; }
    KFontTemplate& Font() { return font_; }
    // The band of item index among count in a strip of that height.
    static KRect BandOf(int32_t index, int32_t count, int32_t width, int32_t height);
    // The box alpha of a text-mode item of colour alpha a.
    static int32_t BoxAlpha(int32_t alpha, bool enabled, uint8_t background);

private:
    int32_t IndexOf(const KOrderItem& item) const;

    KFontTemplate font_;
    KImageSet image_;
    KImageSet disabledImage_;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    uint8_t disabledAlpha_ = 30;
    int32_t round_ = 0;
};

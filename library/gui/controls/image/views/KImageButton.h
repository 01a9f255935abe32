#pragma once
// KImageButton: the value display of an editor definition ("units"): the
// bound parameter's value text over a nine-patch picture, with an optional
// highlight bar from the value's origin to its current position. Input is
// the value control base's.
#include "gui/controls/image/KFontTemplate.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/drawing/images/KImageLibrary.h"

class KImageButton : public KValueControl {
public:
    KImageButton(KControl* parent, const KString& name, KParameter* parameter);
    virtual void ReadImageAttributes(KXmlNode& element, KImageLibrary* library);
    bool Paint(KDrawer& drawer) override;
    void SetScale(double x, double y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    uint32_t GetHighlightColour() const { return highlightColour_; }
    KFontTemplate& Font() { return font_; }
    // The bar's columns for the value (control coordinates, inclusive).
    KRect HighlightBar(double cornerScale) const;
    // A new value repaints the display only when what it shows changes (the
    // text, or the highlight bar): a fine drag or the host's automation
    // between two displayed steps costs no repaint.
    void UpdateFromParameter() override;

protected:
    // As the knob's: about 250 pixels at 100 % zoom for the whole range.
    double GetDragRange() const override;

private:
    KString CurrentText() const;
    bool HasHighlight() const { return GetValue() && (highlightColour_ >> 24) != 0; }

    KFontTemplate font_;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    KImageSet image_;
    KImageSet disabledImage_;
    KPoint corner_;
    KPoint highlightCorner_;
    KPoint highlightBorder_;
    KPoint highlightOffset_;
    double resize_ = 1.0;
    uint8_t bitmapAlpha_ = 255;
    uint32_t highlightColour_ = 0;
    int32_t highlightRound_ = 0;
    // What the last paint showed.
    bool painted_ = false;
    KString paintedText_;
    KRect paintedBar_;
    double paintedScale_ = 1.0;
};

#pragma once
// KImageMenuControl: the list selector of an editor definition ("menu"):
// the current entry's name over an optional nine-patch picture, between two
// optional arrows. A click in an arrow zone steps to the previous or next
// entry, between them it opens the list of all entries; with "clickswitch"
// every click steps cyclically. The wheel and the Up and Down keys step too.
//
// Bound to a parameter it shows and sets the parameter's own value. Given a
// list value instead (ShowList), it shows and sets the list's entries and
// only tells of the choice through its change event: whoever made the list
// turns the entry into the parameter's value, which need not be the entry's
// own position (a cyclic list of banks). The parameter still gives the
// control its context menu and is told of the control.
#include "gui/controls/image/KFontTemplate.h"
#include "gui/controls/values/KParameterControl.h"
#include "gui/drawing/images/KImageLibrary.h"

class KImageMenuControl : public KParameterControl {
public:
    KImageMenuControl(KControl* parent, const KString& name, KParameter* parameter);
    ~KImageMenuControl() override;

    // Shows the entries of list (deleted with the control when owned) for
    // parameter; a null list shows nothing and lets go of the parameter.
    void ShowList(KRangedValue* list, bool owned, KParameter* parameter);
    // The parameter the shown list stands for (null: none, or bound directly).
    KParameter* GetListParameter() const { return listParameter_; }
    // The parameter goes first: the list it made goes with it.
    void DetachParameter() override;

    // Throws the missing "size" when the element names no picture.
    void ReadImageAttributes(KXmlNode& element, KImageLibrary* library);
    bool Paint(KDrawer& drawer) override;
    int32_t OnEvent(KInputEvent& event) override;
    int32_t GetCursorAt(KPoint point, struct KCursorImage*& bitmap) override;
    // The wheel notches of a wheel delta: delta / 120, at least one either way.
    static int32_t WheelNotches(int32_t delta);
    // Which zone a distance along the arrow axis falls in: -1, 0 (the menu) or +1.
    int32_t ZoneAt(int32_t distance, int32_t extent, int32_t zone) const;

    void SetScale(double x, double y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    KFontTemplate& Font() { return font_; }
    // The text shown for the current entry (before the font's formatting).
    KString ShownText() const;

private:
    // The arrow zone along its axis, and the point's distance along it.
    int32_t ZoneSize() const;
    int32_t DistanceOf(KPoint local) const;
    void StepBy(int32_t count);
    void StepCyclic(int32_t direction);
    void ForgetListParameter();
    // The right click that resets rather than asks for the context menu.
    bool IsResetClick(uint8_t modifiers) const;

    KParameter* listParameter_ = nullptr;

    KFontTemplate font_;
    int32_t arrowZoneWidth_ = 0;
    int32_t arrowZoneHeight_ = 0;
    KImageSet image_;
    KImageSet disabledImage_;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    uint32_t backgroundColour_ = 0;
    KPoint corner_;
    KPoint contentCorner_;
    double resize_ = 1.0;
    uint8_t disabledAlpha_ = 30;
    uint8_t bitmapAlpha_ = 255;
    bool showArrows_ = false;
    bool clickSwitch_ = false;
    bool hideCategory_ = false;
    uint32_t arrowColour_ = 0xFFFFFFFFu;
    uint32_t arrowFillColour_ = 0xFFFFFFFFu;
    int32_t arrowX_ = 0;
    int32_t arrowW_ = 0;
    int32_t arrowH_ = 0;
};

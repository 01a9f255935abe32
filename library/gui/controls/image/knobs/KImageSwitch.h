#pragma once
// KImageSwitch: a multi-state button on the image knob. Its filmstrip frames
// are its states (state i stands for the normalised value i / (n - 1)); a
// click steps to the next state ("clickswitch", the default), steps by the
// side clicked ("arrows"), picks the state under the mouse (neither), or
// picks the state of a clickable "item" rectangle. Optionally the states are
// drawn as a row or column of coloured rectangles ("rectenable"). With
// "minclickalpha", clicks on pixels of the second frame that are more
// transparent fall through to the control beneath.
#include "gui/controls/image/knobs/KImageKnob.h"

#include <vector>

struct KImageSwitchItem {
    double value = 0.0;
    KRect rect;  // inclusive, unscaled definition pixels
};

class KImageSwitch : public KImageKnob {
public:
    KImageSwitch(KControl* parent, const KString& name, KRangedValue* value, int32_t option);

    void ReadImageAttributes(KXmlNode& element, KImageLibrary* library) override;
    bool Paint(KDrawer& drawer) override;
    int32_t OnEvent(KInputEvent& event) override;
    int32_t GetCursorAt(KPoint point, struct KCursorImage*& bitmap) override;
    // Whether a click at the point (control coordinates) counts.
    bool HitTest(KPoint point);

    // Run at once whenever a left click leaves the value above 0.5.
    KEvent<KControlEventArgs> SwitchedOn;

    // The rectangle of state i of n in rectangle mode (control coordinates).
    KRect StateRect(int32_t index, int32_t count) const;
    const std::vector<KImageSwitchItem>& Items() const { return items_; }
    // The colour of the pressed state ("colorpressed", 0xAARRGGBB).
    uint32_t GetPressedColour() const { return pressedColour_; }

private:
    void SetAndNotify(double value, bool fromLeftClick);
    int32_t PassOn(KInputEvent& event);
    // The first item holding the point (scaled back to definition pixels), or null.
    const KImageSwitchItem* ItemAt(KPoint point) const;
    KPoint Local(const KInputEvent& event) const {
        return KPoint{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    }

    uint8_t stateAlpha_[2] = {255, 255};
    uint8_t minClickAlpha_ = 0;
    uint32_t pressedColour_ = 0xFFFFFFFFu;
    int32_t spacing_ = 0;
    bool clickSwitch_ = true;
    bool arrows_ = false;
    bool vertical_ = false;
    bool rectMode_ = false;
    uint32_t rectColour_[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    uint8_t rectFilled_[2] = {1, 1};
    int32_t rectRound_ = 0;
    std::vector<KImageSwitchItem> items_;
};

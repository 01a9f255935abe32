#pragma once
// KImageKnobButton: a clickable image knob. A left press is taken and
// ignored; the release posts the click event with the point in control
// coordinates. It never drags its value. The editor's preset display
// derives from it.
#include "gui/controls/image/knobs/KImageKnob.h"

class KImageKnobButton : public KImageKnob {
public:
    KImageKnobButton(KControl* parent, const KString& name, KRangedValue* value, int32_t option);

    // The knob's attributes, then with a picture "height" (or half the
    // picture's height) as the frame and control height.
    void ReadImageAttributes(KXmlNode& element, KImageLibrary* library) override;
    int32_t OnEvent(KInputEvent& event) override;
    int32_t GetCursorAt(KPoint, struct KCursorImage*&) override { return 4; }
    // Posts the click event.
    virtual void OnClick(KPoint point);

    KEvent<KMouseEventArgs> Clicked;
};

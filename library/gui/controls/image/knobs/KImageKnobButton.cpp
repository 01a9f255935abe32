#include "gui/controls/image/knobs/KImageKnobButton.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/image/KImageAttributes.h"
#include "io/xml/KXmlNode.h"

KImageKnobButton::KImageKnobButton(KControl* parent, const KString& name, KRangedValue* value, int32_t option)
    : KImageKnob(parent, name, value, option) {}

void KImageKnobButton::ReadImageAttributes(KXmlNode& element, KImageLibrary* library) {
    KImageKnob::ReadImageAttributes(element, library);
    if (image_.Count() == 0) return;
    frameHeight_ = imageattr::Integer(element, "height", LargestSize(image_).height / 2);
    SetSize(GetWidth(), frameHeight_);
}

int32_t KImageKnobButton::OnEvent(KInputEvent& event) {
    if (event.code == kInputLeftDown) return 1;
    if (event.code == kInputLeftUp) {
        OnClick(KPoint{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y});
        return 1;
    }
    return KControl::OnEvent(event);
}

void KImageKnobButton::OnClick(KPoint point) {
    KMouseEventArgs args{nullptr, this, nullptr, point};
    Clicked.Post(&GetMainEventQueue(), args);
}

#include "gui/controls/image/KImageControlTypes.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/controls/image/KImageMenuControl.h"
#include "gui/controls/image/KImageOrderControl.h"
#include "gui/controls/image/KImageSlider.h"
#include "gui/controls/image/KImageXYPad.h"
#include "gui/controls/image/knobs/KImageKnob.h"
#include "gui/controls/image/knobs/KImageSwitch.h"
#include "gui/controls/image/views/KImageButton.h"
#include "gui/controls/image/views/KImageText.h"
#include "gui/controls/image/views/KImageView.h"
#include "gui/controls/image/views/KRatioView.h"
#include "gui/controls/image/views/KShapeView.h"
#include "io/xml/KXmlNode.h"
#include "plugin/parameters/base/KParameter.h"

#include <memory>

namespace {

const char* const kTypes[] = {"imageknob", "units", "image",  "order", "slider", "switch",
                              "menu",      "xypad", "needle", "text",  "set"};

bool Is(const KString& type, const char* name) { return type.CompareNoCase(0, KString::FromLatin1(name)) == 0; }

// The control of the type, unread and unbound.
KControl* Make(const KString& type, KControl* parent, KParameter* parameter, KParameter* second) {
    const KString name("IDNotDefined");
    KRangedValue* value = parameter ? parameter->GetValueObject() : nullptr;
    if (type.IsEmpty() || Is(type, "imageknob")) {
        auto* knob = new KImageKnob(parent, name, value, 0);
        knob->SetParameter(parameter);
        return knob;
    }
    if (Is(type, "units")) return new KImageButton(parent, name, parameter);
    if (Is(type, "image")) return new KImageView(parent, name);
    if (Is(type, "order")) return new KImageOrderControl(parent, name, value);
    if (Is(type, "slider")) return new KImageSlider(parent, name, value, 0);
    if (Is(type, "switch")) {
        auto* sw = new KImageSwitch(parent, name, value, 0);
        sw->SetParameter(parameter);
        return sw;
    }
    if (Is(type, "menu")) return new KImageMenuControl(parent, name, parameter);
    if (Is(type, "xypad")) return new KImageXYPad(parent, name, parameter, second);
    if (Is(type, "needle")) return new KShapeView(parent, name, value);
    if (Is(type, "text")) return new KImageText(parent, name);
    if (Is(type, "set")) return new KRatioView(parent, name, parameter);
    throw KException(KStringFormatter::Format(KString("Unknown control type {0}."), type));
}

// Places the control at "pos" and reads its element.
void Read(KControl* control, KXmlNode& element, KImageLibrary* library) {
    control->SetPosition(ReadPairAttribute(element, "pos", KPoint{}));
    if (auto* c = dynamic_cast<KImageKnob*>(control)) return c->ReadImageAttributes(element, library);
    if (auto* c = dynamic_cast<KImageButton*>(control)) return c->ReadImageAttributes(element, library);
    if (auto* c = dynamic_cast<KImageView*>(control)) return c->ReadImageAttributes(element, library);
    if (auto* c = dynamic_cast<KImageOrderControl*>(control)) return c->ReadImageAttributes(element, library);
    if (auto* c = dynamic_cast<KImageSlider*>(control)) return c->ReadImageAttributes(element, library);
    if (auto* c = dynamic_cast<KImageMenuControl*>(control)) return c->ReadImageAttributes(element, library);
    if (auto* c = dynamic_cast<KImageXYPad*>(control)) return c->ReadImageAttributes(element, library);
    if (auto* c = dynamic_cast<KShapeView*>(control)) return c->ReadImageAttributes(element, library);
    if (auto* c = dynamic_cast<KImageText*>(control)) return c->ReadImageAttributes(element, library);
    if (auto* c = dynamic_cast<KRatioView*>(control)) return c->ReadImageAttributes(element, library);
}

}  // namespace

bool IsImageControlType(const KString& type) {
    if (type.IsEmpty()) return true;
    for (const char* name : kTypes)
        if (Is(type, name)) return true;
    return false;
}

KControl* CreateImageControl(const KString& type, KControl* parent, KXmlNode& element, KImageLibrary* library,
                             KParameter* parameter, KParameter* second) {
    if (!IsImageControlType(type))
        throw KException(KStringFormatter::Format(KString("Unknown control type {0}."), type));
    KControl* control = nullptr;
    try {
        control = Make(type, parent, parameter, second);
        try {
            Read(control, element, library);
        } catch (...) {
            delete control;
            throw;
        }
        if (auto* bound = dynamic_cast<KParameterControl*>(control);
            bound && parameter && !dynamic_cast<KXYPad*>(control))
            bound->BindParameter(parameter, false);
        return control;
    } catch (...) {
        // Whatever one control's definition made go wrong (a KException, or
        // memory it asked for) is that control's error.
        KStringFormatter message(KString("Error loading control {0} of type {1}.\n\nError: {2}"));
        message.AddString(imageattr::Text(element, "target")).AddString(type).AddString(CurrentExceptionMessage());
        throw KException(message.Result());
    }
}

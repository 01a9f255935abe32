#include "gui/controls/image/KImageControlTypes.h"

#include "core/errors/KException.h"
#include "core/text/KStringFormatter.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/controls/image/KImageButton.h"
#include "gui/controls/image/KImageKnob.h"
#include "gui/controls/image/KImageMenuSelector.h"
#include "gui/controls/image/KImageOrderControl.h"
#include "gui/controls/image/KImageSlider.h"
#include "gui/controls/image/KImageSwitch.h"
#include "gui/controls/image/KImageText.h"
#include "gui/controls/image/KImageView.h"
#include "gui/controls/image/KRatioView.h"
#include "gui/controls/image/KShapeView.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "io/xml/KXmlNode.h"
#include "plugin/parameters/base/KParameter.h"

#include <memory>

namespace {

const char* const kTypes[] = {"imageknob", "units", "image", "order", "slider", "switch",
                              "menu",      "xypad", "needle", "text", "set"};

bool Is(const KString& type, const char* name) { return type.CompareNoCase(0, KString::FromLatin1(name)) == 0; }

// Builds the control and reads its element; the caller binds it.
KControl* Build(const KString& type, KControl* parent, KXmlNode& element, KImageLibrary* library,
                KParameter* parameter) {
    const KString name("IDNotDefined");
    KRangedValue* value = parameter ? parameter->GetValueObject() : nullptr;
    auto place = [&](KControl* control) {
        control->SetPosition(ReadPairAttribute(element, "pos", KPoint{}));
        return control;
    };
    if (type.IsEmpty() || Is(type, "imageknob")) {
        auto* knob = static_cast<KImageKnob*>(place(new KImageKnob(parent, name, value, 0)));
        knob->SetParameter(parameter);
        knob->ReadImageAttributes(element, library);
        return knob;
    }
    if (Is(type, "units")) {
        auto* button = static_cast<KImageButton*>(place(new KImageButton(parent, name, parameter)));
        button->ReadImageAttributes(element, library);
        return button;
    }
    if (Is(type, "image")) {
        auto* view = static_cast<KImageView*>(place(new KImageView(parent, name)));
        view->ReadImageAttributes(element, library);
        return view;
    }
    if (Is(type, "order")) {
        auto* order = static_cast<KImageOrderControl*>(place(new KImageOrderControl(parent, name, value)));
        order->ReadImageAttributes(element, library);
        return order;
    }
    if (Is(type, "slider")) {
        auto* slider = static_cast<KImageSlider*>(place(new KImageSlider(parent, name, value, 0)));
        slider->ReadImageAttributes(element, library);
        return slider;
    }
    if (Is(type, "switch")) {
        auto* sw = static_cast<KImageSwitch*>(place(new KImageSwitch(parent, name, value, 0)));
        sw->SetParameter(parameter);
        sw->ReadImageAttributes(element, library);
        return sw;
    }
    if (Is(type, "menu")) {
        auto* menu = static_cast<KImageMenuSelector*>(place(new KImageMenuSelector(parent, name, parameter)));
        menu->ReadImageAttributes(element, library);
        return menu;
    }
    if (Is(type, "needle")) {
        auto* needle = static_cast<KShapeView*>(place(new KShapeView(parent, name, value)));
        needle->ReadImageAttributes(element, library);
        return needle;
    }
    if (Is(type, "text")) {
        auto* text = static_cast<KImageText*>(place(new KImageText(parent, name)));
        text->ReadImageAttributes(element, library);
        return text;
    }
    if (Is(type, "set")) {
        auto* set = static_cast<KRatioView*>(place(new KRatioView(parent, name, parameter)));
        set->ReadImageAttributes(element, library);
        return set;
    }
    throw KException(KStringFormatter::Format(KString("Unknown control type {0}."), type));
}

class KImageControlFactory final : public KGuiElementFactory {
public:
    explicit KImageControlFactory(const char* name) : KGuiElementFactory(KString::FromLatin1(name)) {}
    void Create(KControl* parent, KXmlNode& node, bool) const override {
        if (!parent) throw KException(KString("A control of a description needs a parent control."));
        CreateImageControl(GetName(), parent, node, nullptr, nullptr);
    }
};

}  // namespace

bool IsImageControlType(const KString& type) {
    if (type.IsEmpty()) return true;
    for (const char* name : kTypes)
        if (Is(type, name)) return true;
    return false;
}

KControl* CreateImageControl(const KString& type, KControl* parent, KXmlNode& element, KImageLibrary* library,
                             KParameter* parameter, KParameter* /*second*/) {
    if (!IsImageControlType(type))
        throw KException(KStringFormatter::Format(KString("Unknown control type {0}."), type));
    KControl* control = nullptr;
    try {
        const int32_t before = parent ? parent->ChildCount() : 0;
        try {
            control = Build(type, parent, element, library, parameter);
        } catch (...) {
            // The half-built control is the parent's newest child.
            if (parent && parent->ChildCount() > before) delete parent->Child(parent->ChildCount() - 1);
            throw;
        }
        if (auto* bound = dynamic_cast<KParameterControl*>(control); bound && parameter)
            bound->BindParameter(parameter, false);
        return control;
    } catch (const KException& e) {
        KStringFormatter message(KString("Error loading control {0} of type {1}.\n\nError: {2}"));
        message.AddString(imageattr::Text(element, "target")).AddString(type).AddString(e.Message());
        throw KException(message.Result());
    }
}

void RegisterImageControlTypes(KGuiTypeRegistry& registry) {
    for (const char* name : kTypes) registry.AddElement(std::make_unique<KImageControlFactory>(name));
}

#pragma once
// The element handler of a control class: it makes the control below the
// parent, applies the element to it (ReadProperties) and, inside a layout
// element, adds it to the parent's last layout (with a grid's "hspan" and
// "vspan").
#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KLayout.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "io/xml/KXmlNode.h"

// The name of a control whose element gives no "id".
inline KString UnnamedControlName() { return KString("IDNotDefined"); }

class KControlHandler final : public KGuiElementFactory {
public:
    using Make = KControl* (*)(KControl* parent);
    KControlHandler(const char* name, Make make) : KGuiElementFactory(KString::FromLatin1(name)), make_(make) {}
    void Create(KControl* parent, KXmlNode& node, bool placeInLayout) const override {
        if (!parent) throw KException(KString("A control of a description needs a parent control."));
        // The parent owns the control from here on, also when reading fails.
        KControl* control = make_(parent);
        control->ReadProperties(node);
        // A control made as a window of its own (an "editor") is no member of
        // the parent's layout.
        if (!placeInLayout || control->IsClientControl() || parent->Layouts().empty() || control->GetParent() != parent)
            return;
        KLayout* layout = parent->Layouts().back();
        layout->AddControl(control);
        // The layout's own keys of its members.
        if (auto* grid = dynamic_cast<KGridLayout*>(layout)) {
            if (node.HasAttribute(KXmlName("hspan"))) grid->SetSpan(control, node.GetAttribute().GetInteger(), true);
            if (node.HasAttribute(KXmlName("vspan"))) grid->SetRowSpan(control, node.GetAttribute().GetInteger());
        }
    }

private:
    Make make_;
};

#include "gui/description/KControlStructure.h"

#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KLayout.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "io/xml/KXmlNode.h"
#include "platform/gui/MessageSink.h"

namespace {

void SetInt8(KXmlNode& node, const KXmlName& name, int8_t value) {
    KVariant v;
    v.SetInt8(value);
    node.SetAttribute(name, v);
}

void SetText(KXmlNode& node, const KXmlName& name, const KString& text) {
    KVariant v;
    v.SetText(text);
    node.SetAttribute(name, v);
}

void SetPair(KXmlNode& node, const KXmlName& name, int32_t x, int32_t y) {
    SetText(node, name, KString::FromInteger(x) + KString(",") + KString::FromInteger(y));
}

}  // namespace

void WriteControlStructure(KControl& c, KXmlNode& node) {
    SetText(node, KXmlName("ID"), c.GetName());
    KVariant count;
    count.SetInteger(c.CountDescendants());
    node.SetAttribute(KXmlName("SUBCONTROLS"), count);
    const KSize size = c.GetEffectiveSize();
    if (!c.IsVisibleInTree() || size.width <= 0 || size.height <= 0) SetInt8(node, KXmlName("Visible"), 0);
    if (!c.IsVisible()) SetInt8(node, KXmlName("VisibleControl"), 0);
    if (!c.IsEnabledInTree()) SetInt8(node, KXmlName("Enabled"), 0);
    if (c.StateBit(4, 4)) SetInt8(node, KXmlName("Plastic"), 1);
    if (c.UsesParentHelp()) SetInt8(node, KXmlName("UseParentHelp"), 1);
    if (c.IsHelpRoot()) SetInt8(node, KXmlName("HelpRoot"), 1);
    if (!c.ShowsSubControlHelp()) SetInt8(node, KXmlName("ShowSubControlHelp"), 0);
    if (!c.EnablesSubControls()) SetInt8(node, KXmlName("EnabledSubControls"), 0);
    if (c.IsCollapsed()) SetInt8(node, KXmlName("Collapsed"), 1);
    const uint8_t resizable = c.GetResizableFlags();
    if (!(resizable & 1)) SetInt8(node, KXmlName("ResizableX"), 0);
    if (!(resizable & 2)) SetInt8(node, KXmlName("ResizableY"), 0);
    SetPair(node, KXmlName("Pos"), c.GetPosition().x, c.GetPosition().y);
    SetPair(node, KXmlName("MinSize"), c.GetMinimalWidth(), c.GetMinimalHeight());
    SetPair(node, KXmlName("Size"), size.width, size.height);
    const KPoint total = c.IsTopLevel() ? KPoint{} : c.GetOriginInWindow();
    SetPair(node, KXmlName("TotalPos"), total.x, total.y);
    SetPair(node, KXmlName("LayoutRatio"), c.GetLayoutRatio().x, c.GetLayoutRatio().y);
    if (KControl* client = c.GetClientControl()) SetText(node, KXmlName("ClientLayout"), client->GetName());

    for (KLayout* layout : c.Layouts()) {
        KString names;
        for (KControl* member : layout->Items()) names += member->GetName() + KString(", ");
        node.AddSubItem(KString("layout"))->Value().SetText(names);
    }
    for (int32_t i = 0; i < c.ChildCount(); ++i)
        WriteControlStructure(*c.Child(i), *node.AddSubItem(KString("control")));
}

KString MakeTempFilePath(const KString& name) {
    return KFile::CombinePath(GetSystemFolder(kFolderPrivateTemporary), name);
}

void KControl::WriteControlStructureFile(KControl* window) {
    if (!window) return;
    try {
        const KString path = MakeTempFilePath(KString("ControlStructure_") + window->GetName() + KString(".xml"));
        KXmlNode root(KString("ControlStructure"));
        WriteControlStructure(*window, root);
        root.SaveXMLFile(path, false);
    } catch (const KException& e) {
        platform::ShowMessage("Error", e.Message().ToUtf8(), platform::MessageKind::Error);
    }
}

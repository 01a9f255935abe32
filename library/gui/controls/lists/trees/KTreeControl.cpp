#include "gui/controls/lists/trees/KTreeControl.h"

#include "io/xml/KXmlNode.h"

KTreeItem* KTreeControl::CreateRoot() {
    SetRoot(std::make_unique<KTreeItem>());
    return GetRoot();
}

namespace {

bool IsTreeItemElement(const KXmlNode& node) { return node.GetName().CompareNoCase(0, KString("item")) == 0; }

// The "item" children of an element as children of item; the one marked
// "selected" (the last such) is reported.
void ReadTreeItems(KTreeItem* item, KXmlNode& node, KTreeItem*& selected) {
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!IsTreeItemElement(*child)) continue;
        KTreeItem* added = item->AddChild(std::make_unique<KTreeItem>());
        added->Label().ReadDescription(*child);
        added->Label().Edit().placement = 1;
        if (child->HasAttribute(KXmlName("check"))) added->SetCheckState(child->GetAttribute().GetInteger());
        if (child->HasAttribute(KXmlName("hascheckbox"))) added->SetHasCheckBox(child->GetAttribute().GetBool() != 0);
        if (child->HasAttribute(KXmlName("enabled"))) added->SetEnabled(child->GetAttribute().GetBool() != 0);
        if (child->HasAttribute(KXmlName("open"))) added->SetOpen(child->GetAttribute().GetBool() != 0);
        if (child->HasAttribute(KXmlName("selected")) && child->GetAttribute().GetBool() != 0) selected = added;
        ReadTreeItems(added, *child, selected);
    }
}

}  // namespace

void KTreeControl::ReadProperties(KXmlNode& node) {
    KTreeRows::ReadProperties(node);
    if (node.CountSubItems(KString("item")) == 0) return;
    auto root = std::make_unique<KTreeItem>();
    KTreeItem* selected = nullptr;
    ReadTreeItems(root.get(), node, selected);
    SetRoot(std::move(root));
    if (node.HasAttribute(KXmlName("open"))) SetSubtreeOpen(root_, node.GetAttribute().GetBool() != 0, false);
    selected_ = selected;
}

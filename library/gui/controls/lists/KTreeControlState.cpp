// The tree control's stored state (open, check, the selected path) and its
// help lines.
#include "core/events/KEventQueue.h"
#include "gui/controls/lists/KTreeControl.h"
#include "io/xml/KXmlNode.h"

#include <vector>

namespace {

KVariant TrueValue() {
    KVariant value;
    value.SetBool(true);
    return value;
}

KVariant TextValue(const KString& text) {
    KVariant value;
    value.SetText(text);
    return value;
}

// The child whose text equals the element's "id" without regard to case; an
// empty or missing id matches nothing.
KTreeItem* ChildMatching(KTreeItem* item, const KXmlNode& element) {
    KString id;
    element.GetAttributeText(id, KXmlName("id"), KString());
    if (id.IsEmpty()) return nullptr;
    for (int32_t i = 0; i < item->ChildCount(); ++i)
        if (item->Child(i)->GetText().CompareNoCase(0, id) == 0) return item->Child(i);
    return nullptr;
}

bool IsItemElement(const KXmlNode& node) { return node.GetName().CompareNoCase(0, KString("item")) == 0; }

}  // namespace

bool KTreeControl::StoreItemState(KTreeItem* item, KXmlNode& node) {
    bool result = false;
    if (ShowsItemChecks() && item->GetCheckState() != 0) {
        node.SetAttribute(KXmlName("check"), TrueValue());
        result = true;
    }
    if (item->IsOpen()) {
        node.SetAttribute(KXmlName("open"), TrueValue());
        result = true;
    } else if (!ShowsItemChecks()) {
        return false;
    }
    for (int32_t i = 0; i < item->ChildCount(); ++i) {
        KTreeItem* child = item->Child(i);
        const KString text = child->GetText();
        if (text.IsEmpty()) continue;
        KXmlNode* element = node.AddSubItem(KString("item"));
        if (StoreItemState(child, *element)) {
            element->SetAttribute(KXmlName("id"), TextValue(text));
            result = true;
        } else {
            element->Delete();
        }
    }
    return result;
}

bool KTreeControl::SaveWindowState(KXmlNode& node) {
    bool result = KScrollList::SaveWindowState(node);
    if (selected_) {
        std::vector<KString> path;
        for (KTreeItem* at = selected_; at && at != root_; at = at->GetParent())
            if (!at->GetText().IsEmpty()) path.push_back(at->GetText());
        KXmlNode* selected = node.AddSubItem(KString("selected"));
        for (auto text = path.rbegin(); text != path.rend(); ++text)
            selected->AddSubItem(KString("item"))->SetAttribute(KXmlName("id"), TextValue(*text));
        result = true;
    }
    if (root_) {
        if (!ShowsRoot()) root_->SetOpen(true);
        result = StoreItemState(root_, node) || result;
    }
    return result;
}

void KTreeControl::LoadItemState(KTreeItem* item, KXmlNode& node) {
    if (ShowsItemChecks())
        item->SetCheckState(node.HasAttribute(KXmlName("check")) ? (node.GetAttribute().GetInteger() & 3) : 0);
    item->SetOpen(node.HasAttribute(KXmlName("open")) && node.GetAttribute().GetInteger() != 0);
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        if (IsItemElement(*child))
            if (KTreeItem* match = ChildMatching(item, *child)) LoadItemState(match, *child);
    if (GetTreeFlags() & kOpenOnClick) SetSubtreeOpen(root_, false, true);
}

void KTreeControl::LoadWindowState(KXmlNode& node) {
    KScrollList::LoadWindowState(node);
    if (!root_) return;
    selected_ = nullptr;
    std::vector<KTreeItem*> stack{root_};
    while (!stack.empty()) {
        KTreeItem* at = stack.back();
        stack.pop_back();
        at->SetCheckState(0);
        at->SetOpen(false);
        for (int32_t i = 0; i < at->ChildCount(); ++i) stack.push_back(at->Child(i));
    }
    LoadItemState(root_, node);
    KXmlNode* path = node.GetOrAddSubItem(KString("selected"));
    KTreeItem* reached = root_;
    for (KXmlNode* step = path->GetFirstChild(); step; step = step->GetNextSibling()) {
        if (!IsItemElement(*step)) continue;
        KTreeItem* match = ChildMatching(reached, *step);
        if (!match) break;
        reached = match;
    }
    selected_ = reached;
    EnsureVisible(reached);
    Invalidate();
    KControlEventArgs args{nullptr, this};
    SelectionEvent.Post(&GetMainEventQueue(), args);
}

void KTreeControl::WriteHelpInfo(KXmlNode& node) {
    KScrollList::WriteHelpInfo(node);
    node.SetAttribute(KXmlName("controlname"), TextValue(KString("Tree-control")));
    static const char* const kLines[] = {
        "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
        "checked/unchecked.",
        "<control>Mouse-wheel</control>, <control>Up</control> and <control>Down</control> arrow keys, "
        "<control>Page Up</control> and <control> Page Down</control> move the selection.",
        "<control>Enter</control> opens/closes the selected item.",
        "<control>Space</control> checks or unchecks the selected item.",
        "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one."};
    for (const char* line : kLines) node.AddSubItem(KString("controlitem"))->Value().SetText(KString::FromLatin1(line));
}

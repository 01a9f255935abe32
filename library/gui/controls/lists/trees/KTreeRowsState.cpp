// The tree rows' stored state (open, check, the selected path) and its
// help lines.
#include "core/events/KEventQueue.h"
#include "gui/controls/lists/trees/KTreeRows.h"
#include "io/xml/KXmlNode.h"

#include <vector>

namespace {

KVariant TrueValue() {
    KVariant value;
    value.SetBool(true);
    return value;
}

// The child whose text equals the element's "id" without regard to case; an
// empty or missing id matches nothing.
KTreeNode* ChildMatching(KTreeNode* item, const KXmlNode& element) {
    KString id;
    element.GetAttributeText(id, KXmlName("id"), KString());
    if (id.IsEmpty()) return nullptr;
    for (int32_t i = 0; i < item->ChildCount(); ++i)
        if (item->ChildNode(i)->GetName().CompareNoCase(0, id) == 0) return item->ChildNode(i);
    return nullptr;
}

bool IsItemElement(const KXmlNode& node) { return node.GetName().CompareNoCase(0, KString("item")) == 0; }

}  // namespace

bool KTreeRows::StoreItemState(KTreeNode* item, KXmlNode& node) {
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
    // A directory that was never opened is read so that its state can be kept.
    item->ReadChildren();
    for (int32_t i = 0; i < item->ChildCount(); ++i) {
        KTreeNode* child = item->ChildNode(i);
        const KString text = child->GetName();
        if (text.IsEmpty()) continue;
        KXmlNode* element = node.AddSubItem(KString("item"));
        if (StoreItemState(child, *element)) {
            element->SetAttribute(KXmlName("id"), TextVariant(text));
            result = true;
        } else {
            element->Delete();
        }
    }
    return result;
}

bool KTreeRows::SaveWindowState(KXmlNode& node) {
    bool result = KScrollList::SaveWindowState(node);
    if (selected_) {
        std::vector<KString> path;
        for (KTreeNode* at = selected_; at && at != root_; at = at->GetParentNode())
            if (!at->GetName().IsEmpty()) path.push_back(at->GetName());
        KXmlNode* selected = node.AddSubItem(KString("selected"));
        for (auto text = path.rbegin(); text != path.rend(); ++text)
            selected->AddSubItem(KString("item"))->SetAttribute(KXmlName("id"), TextVariant(*text));
        result = true;
    }
    if (root_) {
        if (!ShowsRoot()) root_->SetOpen(true);
        result = StoreItemState(root_, node) || result;
    }
    return result;
}

void KTreeRows::LoadItemState(KTreeNode* item, KXmlNode& node) {
    if (ShowsItemChecks())
        item->SetCheckState(node.HasAttribute(KXmlName("check")) ? (node.GetAttribute().GetInteger() & 3) : 0);
    const bool open = node.HasAttribute(KXmlName("open")) && node.GetAttribute().GetInteger() != 0;
    item->SetOpen(open);
    // A closed directory is read anew when it is next opened.
    if (!open) item->ForgetChildren();
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        if (IsItemElement(*child)) {
            item->ReadChildren();
            if (KTreeNode* match = ChildMatching(item, *child)) LoadItemState(match, *child);
        }
    if (GetTreeFlags() & kOpenOnClick) {
        root_->ReadChildren();
        for (KTreeNode* up = root_; up; up = up->GetParentNode())
            for (int32_t i = 0; i < up->ChildCount(); ++i) {
                up->ChildNode(i)->SetOpen(false);
                up->ChildNode(i)->ForgetChildren();
            }
        SetSubtreeOpen(root_, false, true);
    }
}

void KTreeRows::LoadWindowState(KXmlNode& node) {
    KScrollList::LoadWindowState(node);
    if (!root_) return;
    selected_ = nullptr;
    std::vector<KTreeNode*> stack{root_};
    while (!stack.empty()) {
        KTreeNode* at = stack.back();
        stack.pop_back();
        at->SetCheckState(0);
        at->SetOpen(false);
        for (int32_t i = 0; i < at->ChildCount(); ++i) stack.push_back(at->ChildNode(i));
    }
    LoadItemState(root_, node);
    KXmlNode* path = node.GetOrAddSubItem(KString("selected"));
    KTreeNode* reached = root_;
    for (KXmlNode* step = path->GetFirstChild(); step; step = step->GetNextSibling()) {
        if (!IsItemElement(*step)) continue;
        KTreeNode* match = ChildMatching(reached, *step);
        if (!match) break;
        reached = match;
    }
    selected_ = reached;
    EnsureVisible(reached);
    Invalidate();
    KControlEventArgs args{nullptr, this};
    SelectionEvent.Post(&GetMainEventQueue(), args);
}

void KTreeRows::WriteHelpInfo(KXmlNode& node) {
    KScrollList::WriteHelpInfo(node);
    node.SetAttribute(KXmlName("controlname"), TextVariant(KString("Tree-control")));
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

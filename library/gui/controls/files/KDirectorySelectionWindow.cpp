#include "gui/controls/files/KDirectorySelectionWindow.h"

#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/lists/trees/KDirectoryTree.h"
#include "io/xml/KXmlNode.h"

namespace {

using kcontrol::RootOf;

KVariant PathValue(const KString& text) {
    KVariant value;
    value.SetText(text);
    return value;
}

}  // namespace

KDirectorySelectionWindow::KDirectorySelectionWindow(KControl* owner, const KString& name, int32_t /*windowOptions*/,
                                                     const KString& rootPath, bool withButtons)
    : KControl(RootOf(owner), KString("Directory_") + name) {
    KControl* ownerWindow = owner && !owner->IsGuiRoot() ? (owner->GetWindow() ? owner->GetWindow() : owner) : nullptr;
    CreateWindow(ownerWindow, KString("Directory"), true, KPoint{0, 0}, KSize{1, 1}, false);
    tree_ = new KDirectoryTree(this, KString("tree"), rootPath, false, true);
    tree_->SetMinimalClientSize(KSize{300, 300});
    tree_->CreateToolBar(nullptr, false);
    SetClientControl(tree_);
    customPanel_ = new KPanel(this, KString("custom"), false);
    if (withButtons) AddOkCancelButtons(0, nullptr, KTextLabel(), KTextLabel());
    (new KSideLayout(this, 3))->AddControl(customPanel_);
}

KString KDirectorySelectionWindow::GetChosenPath() const { return tree_->GetNodePath(tree_->GetCurrent()); }

bool KDirectorySelectionWindow::SaveWindowState(KXmlNode& node) {
    KControl::SaveWindowState(node);
    node.SetAttribute(KXmlName("Root"), PathValue(tree_->GetRoot()->GetRootPath()));
    node.SetAttribute(KXmlName("Path"), PathValue(GetChosenPath()));
    return true;
}

void KDirectorySelectionWindow::LoadWindowState(KXmlNode& node) {
    KControl::LoadWindowState(node);
    if (!tree_->StateBit(11, 2)) return;
    KString text;
    if (node.HasAttribute(KXmlName("Root"))) {
        node.GetAttribute().GetText(text);
        tree_->SetRootPath(text, false, false);
    }
    // A stored path outside the root selects the deepest folder that matches.
    if (node.HasAttribute(KXmlName("Path"))) {
        node.GetAttribute().GetText(text);
        tree_->SelectAbsolutePath(text, false);
    }
    tree_->SetStateBit(11, 2, false);
}

// Help texts of controls and the help bubble: an information box titled
// "Help" whose rich text joins the help of a control (or of the parent it
// takes its help from) and of its marked parts. It is modal, except inside
// a host's call, where it shows non-modally (as every notice does).
#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KHelpMenuHook.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/richtext/KContentLabel.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"

#include <memory>

namespace {

// The text styles every bubble starts with: the semantic tags of help texts
// mapped to the basic rich-text tags.
constexpr const char* kHelpStyles =
    "<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset><tagset name=\"module\"><b><cred></tagset>";

constexpr const char* kHelpHint =
    "Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is captured by "
    "another application, try using Ctrl+F1 or Ctrl+H.";

bool InfoOf(KXmlNode& node, KString& out) {
    if (!node.HasAttribute(KXmlName("info"))) return false;
    out = node.GetAttribute().GetString();
    return true;
}

}  // namespace

void KControl::SetHelp(const KString& help) {
    help_ = help;
    if (!help.IsEmpty()) {
        SetStateBit(6, 4, false);
        captionFlags_ |= 0x08;
    }
}

void KControl::WriteHelpInfo(KXmlNode& node) {
    if (help_.IsEmpty()) return;
    KVariant value;
    value.SetText(help_);
    node.SetAttribute(KXmlName("info"), value);
}

KString KControl::CollectPartHelp(KWindowsModule* module, int32_t flags, KControl* q) {
    KString result;
    if (!q || !q->StateBit(7, 0)) return result;
    for (auto& item : q->items_)
        if ((item->flags & 1) && !item->help.IsEmpty()) result += KString("<p><s/><left>") + item->help;
    for (KControl* child : q->children_) {
        if (!child->IsVisible()) continue;
        if (child->StateBit(6, 7)) {
            result += CollectPartHelp(module, flags, child);
        } else if (child->StateBit(6, 5)) {
            KXmlNode node(KString("help"));
            child->WriteHelpInfo(node);
            KString info;
            if (InfoOf(node, info)) result += KString("<p><s/><left>") + info;
        }
    }
    return result;
}

void KControl::ShowHelpBubble(KWindowsModule* module, int32_t flags, KControl* c) {
    const KString markup = HelpBubbleMarkup(module, flags, c);
    if (markup.IsEmpty()) return;
    KControl* window = c->GetWindow() != nullptr ? c->GetWindow() : c;
    InstallContentLabels();
    KTextLabel label;
    try {
        label.Edit().SetRichText(markup);
    } catch (const KException& e) {
        // A help text the rich text cannot read is a fault of its writer:
        // the user still learns that something went wrong.
        ShowErrorMessage(window, KTextLabel(e.Message(), 24));
        return;
    }
    ShowInformationMessage(window, label, KString("Help"));
}

KString KControl::HelpBubbleMarkup(KWindowsModule* module, int32_t flags, KControl* c) {
    if (!c) return KString();
    KXmlNode node(KString("help"));
    KControl* at = c;
    while (!at->IsTopLevel() && at->StateBit(6, 4) && at->parent_) {
        at->WriteHelpInfo(node);
        at = at->parent_;
    }
    at->WriteHelpInfo(node);
    const KString parts = CollectPartHelp(module, flags, c);
    KString info;
    const bool hasInfo = InfoOf(node, info);
    if (!hasInfo && parts.IsEmpty()) return KString();
    KString body;
    if (hasInfo) body = KString("<p><s/>") + info;
    if (!parts.IsEmpty())
        body += parts + KString("<p/><p><i><cgreen>") + KString::FromLatin1(kHelpHint) + KString("</cgreen></i>");
    return KString::FromLatin1(kHelpStyles) + body;
}

namespace {
KHelpMenuOpener g_helpMenuOpener = nullptr;
}  // namespace

void SetHelpMenuOpener(KHelpMenuOpener opener) { g_helpMenuOpener = opener; }
KHelpMenuOpener GetHelpMenuOpener() { return g_helpMenuOpener; }

void KControl::ShowHelpMenu(KControl* control) {
    if (g_helpMenuOpener) g_helpMenuOpener(control);
}

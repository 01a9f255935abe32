// The manual sections of controls: a control with a description (its help
// text, or help somewhere below a container) gets a heading, its picture and
// its help as HTML; containers and help roots open a numbered division that
// encloses the sections of their documented descendants. Windows enter
// through DocumentWindow, which takes the screenshot the pictures are cut
// from.
#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/manual/KHelpMarkup.h"
#include "gui/manual/KManualWriter.h"
#include "gui/windows/KWindowsModule.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

namespace {

KString Lit(const char* text) { return KString::FromLatin1(text); }

// The text between the first "<name>" and the first "</name>" (case ignored).
KString NamePart(const KString& help) {
    const int32_t open = help.FindNoCase(KString("<name>"), 0);
    const int32_t close = help.FindNoCase(KString("</name>"), 0);
    if (open < 0 || close < 0 || close < open + 6) return KString();
    return help.Mid(open + 6, close - open - 6);
}

bool IsCapital(char16_t c) { return c >= 'A' && c <= 'Z'; }

KString TitleOf(const KControl& c, const KString& hint, const KString& help) {
    if (!hint.IsEmpty() && IsCapital(hint[0])) return hint;
    if (c.IsPluginEditorRoot() && c.GetModule()) return c.GetModule()->GetDataName();
    KString title = NamePart(help);
    if (title.IsEmpty()) title = c.GetCaption();
    if (title.IsEmpty()) title = c.GetName();
    return title;
}

bool IsContainerType(int32_t type) {
    return type == kControlTypeWindow || type == kControlTypePanel || type == kControlTypeControl ||
           type == kControlTypeMenu;
}

KString AttributeText(KXmlNode& node, const char* name) {
    KString out;
    node.GetAttributeText(out, KXmlName(KString::FromLatin1(name)), KString());
    return out;
}

// Replaces each "<img icon ...>" of the title by a picture; a tag without ">"
// takes the rest of the title. True when any was replaced.
template <typename Picture>
bool ReplaceTitleIcons(KString& title, Picture picture) {
    const KString icon("<img icon");
    bool replaced = false;
    for (int32_t at = title.FindNoCase(icon, 0); at >= 0; at = title.FindNoCase(icon, at)) {
        const int32_t close = title.FindChar(u'>', at);
        title.Delete(at, close >= 0 ? close - at + 1 : title.Length() - at);
        const KString image = KString("<img") + picture() + KString("/>");
        title.ReplaceRange(at, 0, image);
        at += image.Length();
        replaced = true;
    }
    return replaced;
}

KString LevelDigit(int32_t level) { return KString::FromInteger(std::min(level, 5)); }

}  // namespace

bool KControl::HasHelpInSubtree() const {
    for (const KControl* child : children_)
        if (!child->help_.IsEmpty() || child->HasHelpInSubtree()) return true;
    return false;
}

void KControl::DocumentSubWindows(KManualWriter&) {}

void KControl::WriteBareManualSection(KManualWriter& w, bool& divisionOpen, const KString& title) {
    const KSize size = GetEffectiveSize();
    if (std::max(size.width, size.height) < 8) return;
    const KString n = LevelDigit(w.headingLevel);
    KString s("<p></p>");
    if (!w.subWindow) {
        s += Lit("\n\n\n<div class=\"container") + n + Lit("\">");
        divisionOpen = true;
    }
    if (!title.IsEmpty()) s += Lit("\n<h") + n + Lit(">") + title + Lit("</h") + n + Lit(">\n");
    s +=
        Lit("<div align=\"center\"><img class=\"mainscreenshot\" ") + SaveManualImage(w, KString()) + Lit("/></div>\n");
    w.Write(s);
}

void KControl::WriteManualSection(KManualWriter& w, const KString& hint, bool always) {
    ++w.depth;
    // Depth and heading level come back also when a picture cannot be saved.
    struct Restore {
        KManualWriter& w;
        int32_t level;
        bool active = true;
        void Now() {
            if (!active) return;
            active = false;
            w.headingLevel = level;
            --w.depth;
        }
        ~Restore() { Now(); }
    } restore{w, w.headingLevel};
    bool divisionOpen = false;
    KXmlNode node(KString("help"));
    WriteHelpInfo(node);
    KString help = AttributeText(node, "info");
    const bool container = IsContainerType(controlType_);
    const KSize size = GetEffectiveSize();

    [&] {
        if (help.IsEmpty() && (!container || !HasHelpInSubtree())) {
            if (always) WriteBareManualSection(w, divisionOpen, KString());
            return;
        }
        KString title = TitleOf(*this, hint, help);
        if (help.IsEmpty() && title.IsEmpty()) return;
        const KString nameOnly = Lit("<name>") + title + Lit("</name>");
        if (help.CompareNoCase(0, nameOnly) == 0) {
            if (always) WriteBareManualSection(w, divisionOpen, title);
            return;
        }
        help = ConvertHelpMarkupToHtml(help);
        const bool iconInTitle = ReplaceTitleIcons(title, [&] { return SaveManualImage(w, KString()); });
        StripIconTags(help);
        KString s;
        if ((IsHelpRoot() || container) && std::max(size.width, size.height) >= 8) {
            const KString n = LevelDigit(w.headingLevel);
            ++w.headingLevel;
            if (!w.subWindow) {
                s = Lit("\n\n\n<div class=\"container") + n + Lit("\">");
                divisionOpen = true;
            }
            s += Lit("\n<h") + n + Lit(">") + title + Lit("</h") + n + Lit(">\n") +
                 Lit("<div align=\"center\"><img class=\"mainscreenshot\" ") + SaveManualImage(w, KString()) +
                 Lit("/></div>\n");
        } else if (!iconInTitle) {
            s = Lit("\n\n<h6><img") + SaveManualImage(w, KString()) + Lit("/>\n") + title + Lit("</h6>");
        } else {
            s = Lit("\n\n<h6>") + title + Lit("</h6>");
        }
        if (!help.IsEmpty()) s += Lit("\n<p>\n") + help + Lit("\n</p>");
        w.Write(s);
    }();
    w.subWindow = false;

    if (captionType_ != 0 && DocumentsChildren()) {
        for (auto& item : items_) {
            if (!item->visible || !item->inManual || item->help.IsEmpty()) continue;
            KString title = NamePart(item->help);
            if (title.IsEmpty()) continue;
            KString itemHelp = ConvertHelpMarkupToHtml(item->help);
            const bool iconInTitle = ReplaceTitleIcons(title, [&] { return SaveManualItemImage(*item, w, KString()); });
            StripIconTags(itemHelp);
            KString s = iconInTitle ? Lit("\n<h6>") + title + Lit("</h6>\n")
                                    : Lit("\n\n<h6><img") + SaveManualItemImage(*item, w, KString()) + Lit("/>\n") +
                                          title + Lit("</h6>");
            s += Lit("\n<p>\n") + itemHelp + Lit("\n</p>");
            w.Write(s);
            if (GetDocumentationMode() != 0) {
                KManualEventArgs args{nullptr, this, &w};
                item->DocumentEvent.ExecuteImmediately(&args);
            }
        }
    }

    KControl* window = window_ ? window_ : this;
    if (!window->GetOwnerWindow()) {
        const KString type = AttributeText(node, "controlname");
        if (!type.IsEmpty() && !w.FindCatalogueBlock(type)) {
            KString block = Lit("<h3>") + type + Lit("</h3>\n\n<div align=\"center\"><img") +
                            SaveManualImage(w, KString("CONTROLS_")) +
                            Lit("/></div>\n\n<div class=\"controltypeinfo\">") + AttributeText(node, "control") +
                            Lit("</div>\n\n<ul>");
            for (KXmlNode* item = node.GetFirstChild(); item; item = item->GetNextSibling())
                if (item->GetName().CompareNoCase(0, KString("controlitem")) == 0)
                    block += Lit("<li>") + item->Value().GetString() + Lit("</li>\n");
            block += Lit("</ul>");
            w.AddCatalogueBlock(type, ConvertHelpMarkupToHtml(block));
        }
    }

    if (DocumentsChildren()) {
        // A copy: documenting a child may open windows that change the tree.
        const std::vector<KControl*> children = children_;
        for (KControl* child : children) {
            const KSize childSize = child->GetEffectiveSize();
            if (child->IsCaptionBarControl() || childSize.width <= 0 || childSize.height <= 0 ||
                !child->IsVisibleInTree())
                continue;
            if (child->IsInManual())
                child->WriteManualSection(w, KString(), false);
            else if (GetDocumentationMode() != 0)
                child->DocumentSubWindows(w);
            // A sub-window that changed the window's size leaves a stale screenshot.
            const KSize windowSize = window->GetEffectiveSize();
            if (w.screenshot &&
                (w.screenshot->Width() != windowSize.width || w.screenshot->Height() != windowSize.height))
                window->GetScreenshot(*w.screenshot);
        }
    }

    if (divisionOpen) w.Write(KString("</div>"));
    restore.Now();
    if (GetDocumentationMode() != 0) DocumentSubWindows(w);
}

void KControl::DocumentWindow(KManualWriter& w, const KString& title, int32_t mode, bool always) {
    KString t = title;
    if (!(t == "#")) {
        if (t.IsEmpty()) t = name_;
        if (w.AddDocumentedName(t)) return;
    }
    if (GetDocumentationMode() != 0) {
        Reset();
        RecalculateLayout();
        Reset();
        RepaintNow();
    }
    KBitmap shot;
    KBitmap* previous = w.screenshot;
    struct Restore {
        KManualWriter& w;
        KBitmap* previous;
        ~Restore() { w.screenshot = previous; }
    } restore{w, previous};
    w.screenshot = &shot;
    const KSize size = GetEffectiveSize();
    if (size.width <= 0 || size.height <= 0 || !IsVisibleInTree())
        throw KException(KString("Window has been unexpectedly closed."));
    GetScreenshot(shot);
    if (mode == 0 || (mode < 0 && w.depth == 0)) {
        WriteManualSection(w, t, always);
    } else if (IsTopLevel()) {
        const bool raise = controlType_ != kControlTypeWindow;
        if (raise) ++w.headingLevel;
        w.Write(Lit("<div class=\"subwindow\">"));
        w.subWindow = true;
        WriteManualSection(w, KString(), always);
        w.subWindow = false;
        w.Write(KString("</div>"));
        if (raise) --w.headingLevel;
    } else {
        ++w.headingLevel;
        WriteManualSection(w, KString(), always);
        --w.headingLevel;
    }
}

void KControl::DocumentSubWindow(KManualWriter& w, const KString& title, int32_t mode) {
    SetStateBit(10, 3, false);
    SetStateBit(10, 6, false);
    ShowWindow();
    struct CloseAfter {
        KControl* window;
        ~CloseAfter() { window->Close(); }
    } closeAfter{this};
    DocumentWindow(w, title, mode, false);
}

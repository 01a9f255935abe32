#include "gui/controls/edits/KEditControl.h"

#include "gui/controls/edits/KOnScreenKeyboard.h"

#include "platform/window/NativeMessages.h"

#include "core/events/KEventQueue.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

namespace {

bool EditFlagKey(KXmlNode& node, const KXmlName& key, bool fallback) {
    if (!node.HasAttribute(key)) return fallback;
    return node.GetAttribute().GetInteger() != 0;
}

}  // namespace

KEditControl::KEditControl(KControl* parent, const KString& name, const KString& text, int32_t option)
    : KControl(parent, name), text_(text) {
    SetControlType(kControlTypeEdit);
    SetStateBit(1, 1, (option & 1) != 0);
    caret_ = anchor_ = text_.Length();
}

KEditControl::~KEditControl() {
    if (keyboard_ != nullptr) keyboard_->DetachEditor();
}

bool KEditControl::SetText(const KString& text, bool notify) {
    // An exact comparison: a text that differs only in letter case is a new
    // text (a case-only rename must reach the field).
    if (text == text_) return false;
    text_ = text;
    caret_ = anchor_ = text_.Length();
    Invalidate();
    if (notify) PostTextChange();
    return true;
}

void KEditControl::SetShowChar(char16_t ch) {
    showChar_ = ch;
    Invalidate();
}

KString KEditControl::GetShownText() const {
    if (showChar_ == 0) return text_;
    KString shown;
    for (int32_t i = 0; i < text_.Length(); ++i) shown.AppendChar(text_.At(i) == u'\n' ? u'\n' : showChar_);
    return shown;
}

bool KEditControl::Accepts(char16_t ch, int32_t index) const {
    if (ch == u'\n') return IsMultiLine();
    if (ch < 32) return false;
    switch (filter_) {
    case kIntegerText: return (ch >= u'0' && ch <= u'9') || (ch == u'-' && index == 0);
    case kNumberText: return (ch >= u'0' && ch <= u'9') || ch == u'-' || ch == u'.' || ch == u',';
    default: return true;
    }
}

void KEditControl::SetSelection(int32_t start, int32_t end) {
    const int32_t n = text_.Length();
    anchor_ = std::clamp(start, 0, n);
    caret_ = std::clamp(end < 0 ? n : end, 0, n);
    Invalidate();
}

KString KEditControl::GetSelectedText() const {
    return text_.Mid(GetSelectionStart(), GetSelectionEnd() - GetSelectionStart());
}

void KEditControl::PostTextChange() {
    KControlEventArgs change{nullptr, this};
    ChangeEvent.Post(&GetMainEventQueue(), change);
}

bool KEditControl::DeleteRange(int32_t start, int32_t end) {
    if (end <= start) return false;
    text_.Delete(start, end - start);
    caret_ = anchor_ = start;
    return true;
}

bool KEditControl::ReplaceSelection(const KString& text) {
    if (IsReadOnly()) return false;
    const int32_t start = GetSelectionStart();
    KString kept;
    for (int32_t i = 0; i < text.Length(); ++i)
        if (Accepts(text.At(i), start + kept.Length())) kept.AppendChar(text.At(i));
    bool changed = DeleteRange(start, GetSelectionEnd());
    if (!kept.IsEmpty()) {
        text_.ReplaceRange(start, 0, kept);
        caret_ = anchor_ = start + kept.Length();
        changed = true;
    }
    if (!changed) return false;
    Invalidate();
    PostTextChange();
    return true;
}

void KEditControl::MoveCaret(int32_t to, bool extend) {
    caret_ = std::clamp(to, 0, text_.Length());
    if (!extend) anchor_ = caret_;
    Invalidate();
}

int32_t KEditControl::OnEvent(KInputEvent& event) {
    const bool shift = (event.modifiers & kModifierShift) != 0;
    switch (event.code) {
    case kInputLeftDown: SetFocus(); return 1;
    case kInputCharacter:
        if (event.character == u'\r' || event.character == u'\b' || event.character == 127) return 1;
        ReplaceSelection(KString::FromChar(event.character));
        return 1;
    case kInputKeyDown:
        switch (event.keyCode) {
        case platform::native::VK_RETURN:
            if (IsMultiLine()) {
                ReplaceSelection(KString("\n"));
            } else {
                KControlEventArgs commit{nullptr, this};
                CommitEvent.Post(&GetMainEventQueue(), commit);
            }
            return 1;
        case platform::native::VK_BACK:
            if (IsReadOnly()) return 1;
            if (GetSelectionStart() == GetSelectionEnd() && caret_ > 0) anchor_ = caret_ - 1;
            ReplaceSelection(KString());
            return 1;
        case platform::native::VK_DELETE:
            if (IsReadOnly()) return 1;
            if (GetSelectionStart() == GetSelectionEnd() && caret_ < text_.Length()) anchor_ = caret_ + 1;
            ReplaceSelection(KString());
            return 1;
        case platform::native::VK_LEFT: MoveCaret(caret_ - 1, shift); return 1;
        case platform::native::VK_RIGHT: MoveCaret(caret_ + 1, shift); return 1;
        case platform::native::VK_HOME: MoveCaret(0, shift); return 1;
        case platform::native::VK_END: MoveCaret(text_.Length(), shift); return 1;
        default: break;
        }
        break;
    default: break;
    }
    return KControl::OnEvent(event);
}

void KEditControl::GetContentSize(KSize& size) {
    const KFont* font = GetFont();
    const int32_t line = font != nullptr ? font->GetLineHeight() : 0;
    size = KSize{0, line * minVisibleLines_};
}

void KEditControl::PaintContent(KDrawer& drawer) {
    if (text_.IsEmpty()) return;
    KTextLabel label(GetShownText());
    // Left and centred vertically, or centred both ways.
    label.Edit().placement = CentersText() ? 0 : 1;
    const KRect& client = GetClientRect();
    label.Data()->Paint(drawer, client, -1, 255);
}

void KEditControl::ReadProperties(KXmlNode& node) {
    KControl::ReadProperties(node);
    KString text;
    node.GetAttributeText(text, KXmlName("text"), text_);
    SetText(text);
    SetWrapLines(EditFlagKey(node, "wraplines", WrapsLines()));
    SetReadOnly(EditFlagKey(node, "readonly", IsReadOnly()));
    SetMultiLine(EditFlagKey(node, "multiline", IsMultiLine()));
    SetCenterText(EditFlagKey(node, "centertext", CentersText()));
    if (node.HasAttribute(KXmlName("showchar"))) {
        KString shown;
        node.GetAttributeText(shown, KXmlName("showchar"), KString());
        SetShowChar(shown.IsEmpty() ? 0 : shown.At(0));
    }
    if (node.HasAttribute(KXmlName("minvisiblelines")))
        SetMinVisibleLines(static_cast<int32_t>(node.GetAttribute().GetInteger()));
    if (node.HasAttribute(KXmlName("filter"))) {
        KString filter;
        node.GetAttributeText(filter, KXmlName("filter"), KString());
        filter.MakeLower();
        SetInputFilter(filter == "int" ? kIntegerText : filter == "float" ? kNumberText : kAnyText);
    }
}

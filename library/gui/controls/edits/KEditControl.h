#pragma once
// KEditControl: a text field, single- or multi-line.
//
// Typing inserts at the caret (replacing the selection), Backspace and
// Delete remove, Left, Right, Home and End move the caret (with Shift they
// extend the selection). Every change of the text posts the control's change
// event; Enter in a single-line field posts CommitEvent instead of a line
// break. A read-only field shows and selects but never changes its text. The
// input filter keeps what a typed character may be: any text, an integer
// (digits and a leading '-') or a number (digits, '-', '.' and ',').
#include "gui/controls/KControl.h"

class KOnScreenKeyboard;

class KEditControl : public KControl {
public:
    // Bits of the flag byte, and their description keys.
    static constexpr uint8_t kWrapLines = 0x01;   // "wraplines"
    static constexpr uint8_t kReadOnly = 0x02;    // "readonly"
    static constexpr uint8_t kMultiLine = 0x04;   // "multiline"
    static constexpr uint8_t kCenterText = 0x08;  // "centertext"
    // Input filters (the "filter" key: "int", "float", anything else: any text).
    static constexpr int32_t kAnyText = 0;
    static constexpr int32_t kIntegerText = 1;
    static constexpr int32_t kNumberText = 2;

    // option bit 0: the field is a Tab stop.
    KEditControl(KControl* parent, const KString& name, const KString& text, int32_t option);
    ~KEditControl() override;

    const KString& GetText() const { return text_; }
    // Replaces the text when it differs in any character (letter case
    // included); the caret goes to the end. Answers whether it changed; with
    // notify the change event is posted.
    bool SetText(const KString& text, bool notify = false);

    uint8_t GetFlags() const { return flags_; }
    bool IsReadOnly() const { return (flags_ & kReadOnly) != 0; }
    void SetReadOnly(bool on) { SetFlag(kReadOnly, on); }
    bool IsMultiLine() const { return (flags_ & kMultiLine) != 0; }
    void SetMultiLine(bool on) { SetFlag(kMultiLine, on); }
    // A multi-line field grows both ways, a one-line field only in width.
    uint8_t GetResizableFlags() override { return IsMultiLine() ? 3 : 1; }
    bool WrapsLines() const { return (flags_ & kWrapLines) != 0; }
    void SetWrapLines(bool on) { SetFlag(kWrapLines, on); }
    bool CentersText() const { return (flags_ & kCenterText) != 0; }
    void SetCenterText(bool on) { SetFlag(kCenterText, on); }
    // The character shown in place of each character (0: the text itself).
    char16_t GetShowChar() const { return showChar_; }
    void SetShowChar(char16_t ch);
    // The text as shown.
    KString GetShownText() const;
    int32_t GetMinVisibleLines() const { return minVisibleLines_; }
    void SetMinVisibleLines(int32_t lines) { minVisibleLines_ = lines < 1 ? 1 : lines; }
    int32_t GetInputFilter() const { return filter_; }
    void SetInputFilter(int32_t filter) { filter_ = filter; }
    // Whether the filter lets ch stand at index of the text.
    bool Accepts(char16_t ch, int32_t index) const;

    // The selection runs from its anchor to the caret; both are clamped to
    // the text.
    void SetSelection(int32_t start, int32_t end);
    int32_t GetSelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int32_t GetSelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    int32_t GetCaret() const { return caret_; }
    KString GetSelectedText() const;
    // Replaces the selection with text as the user's edit (filtered; nothing
    // when read-only). Answers whether the text changed.
    bool ReplaceSelection(const KString& text);

    int32_t OnEvent(KInputEvent& event) override;
    void GetContentSize(KSize& size) override;
    void PaintContent(KDrawer& drawer) override;
    // Applies a description element: the base keys, then "text", the flag
    // keys, "showchar", "minvisiblelines" and "filter".
    void ReadProperties(KXmlNode& node) override;

    // The on-screen keyboard typing into the field (null: none); each lets
    // the other go when it is destroyed first.
    KOnScreenKeyboard* GetKeyboard() const { return keyboard_; }
    void SetKeyboard(KOnScreenKeyboard* keyboard) { keyboard_ = keyboard; }

    // Posted by Enter in a single-line field.
    KEvent<KControlEventArgs> CommitEvent;

private:
    void SetFlag(uint8_t bit, bool on) { flags_ = static_cast<uint8_t>(on ? flags_ | bit : flags_ & ~bit); }
    void PostTextChange();
    void MoveCaret(int32_t to, bool extend);
    bool DeleteRange(int32_t start, int32_t end);

    KString text_;
    uint8_t flags_ = 0;
    char16_t showChar_ = 0;
    int32_t minVisibleLines_ = 1;
    int32_t filter_ = kAnyText;
    int32_t anchor_ = 0;
    int32_t caret_ = 0;
    KOnScreenKeyboard* keyboard_ = nullptr;
};

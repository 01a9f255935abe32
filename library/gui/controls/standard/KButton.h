#pragma once
// Static texts, labels and push buttons as dialogs use them.
//
// KStaticText shows a shared caption label (kept under its own lock, since
// other threads may change a caption). A KButton presses on a left button
// down (or double click) and clicks on the left button up while pressed; a
// default button of its window also presses on Enter down and clicks on
// Enter up. A click of a button without a modal value posts OnClick; a
// button with a modal value runs OnClick at once and ends its window with
// that value.
#include "core/locks/KCriticalSectionLock.h"
#include "gui/controls/KControl.h"

struct KValueEventArgs {
    KEventQueue* queue;
    KControl* source;
    int32_t value;
};

class KStaticText : public KControl {
public:
    KStaticText(KControl* parent, const KString& name, const KTextLabel& label);
    KStaticText(const KStaticText& source, KControl* parent);
    KControl* Clone(KControl* parent) const override { return CopyOf(*this, parent); }
    KTextLabel GetCaptionLabel() const;
    // Replaces the label under its lock.
    void SetLabel(const KTextLabel& label);
    // Applies a description element: the base keys, then the label's own
    // ("text", "icon", "bitmap", "font", "alignment", ...).
    void ReadProperties(KXmlNode& node) override;
    // The label's room in the window's style: its natural size, or, when it
    // may wrap and is wider than the control's minimal client width, its
    // height wrapped to that width.
    void GetContentSize(KSize& size) override;
    // The label, in the client area the style leaves inside the frame.
    void PaintContent(KDrawer& drawer) override;
    // The alpha the label is painted with (255 unless set).
    uint8_t GetDisplayAlpha() const { return displayAlpha_; }
    void SetDisplayAlpha(uint8_t alpha) { displayAlpha_ = alpha; }

protected:
    // Paints the label into the style's client area; centred: across it.
    void PaintLabel(KDrawer& drawer, bool centred) { PaintLabel(drawer, centred, GetCaptionLabel()); }
    void PaintLabel(KDrawer& drawer, bool centred, const KTextLabel& label);

    mutable KCriticalSectionLock labelLock_;
    KTextLabel label_;
    uint8_t displayAlpha_ = 255;
};

// The "label" element: a caption beside another control.
class KLabel : public KStaticText {
public:
    KLabel(KControl* parent, const KString& name, const KTextLabel& caption);
    KLabel(const KLabel& source, KControl* parent) : KStaticText(source, parent) {}
    KControl* Clone(KControl* parent) const override { return CopyOf(*this, parent); }
};

class KButtonBase : public KStaticText {
public:
    KButtonBase(KControl* parent, const KString& name);
    KButtonBase(const KButtonBase& source, KControl* parent) : KStaticText(source, parent) {}
    void Reset() override;
    void Trigger(int32_t value) override;

    KEvent<KControlEventArgs> ResetEvent;
    KEvent<KValueEventArgs> ValueEvent;
};

class KButton : public KButtonBase {
public:
    // handler: connected to OnClick when given.
    template <typename R = KControl>
    KButton(KControl* parent, const KString& name, const KTextLabel& caption, R* receiver = nullptr,
            void (R::*handler)(const KMouseEventArgs&) = nullptr)
        : KButtonBase(parent, name) {
        Init(caption);
        if (receiver && handler) OnClick.AddHandler(receiver, handler);
    }

    // A switchable button whose switched state is an outside flag (null: its
    // own state). It shares the caption label's content and registers no
    // click handler: a press switches it, and the flag follows.
    KButton(KControl* parent, const KString& name, const KTextLabel& caption, uint8_t* outsideFlag);

    // The copy has no OnClick handler and is not pressed; it switches the
    // same outside flag, or a copy of the source's own state.
    KButton(const KButton& source, KControl* parent)
        : KButtonBase(source, parent),
          switchedLabel_(source.switchedLabel_),
          pressedLabel_(source.pressedLabel_),
          modalValue_(source.modalValue_),
          flags_(source.flags_),
          ownSwitch_(*source.switchState_),
          switchState_(source.switchState_ == &source.ownSwitch_ ? &ownSwitch_ : source.switchState_) {}
    KControl* Clone(KControl* parent) const override { return CopyOf(*this, parent); }

    // Makes the button a default button of its window (Enter presses it).
    void MakeDefault();
    bool IsDefault() const { return (flags_ & 0x04) != 0; }
    void SetCaptionLabel(const KTextLabel& label);
    int32_t GetModalValue() const { return modalValue_; }
    void SetModalValue(int32_t value) { modalValue_ = value < 0 ? 0 : value; }
    bool IsPressed() const { return pressed_; }

    // ---- switching: a switchable button turns its state over on every press.
    bool IsSwitchable() const { return (flags_ & kSwitchable) != 0; }
    void SetSwitchable(bool on) { flags_ = static_cast<uint8_t>(on ? flags_ | kSwitchable : flags_ & ~kSwitchable); }
    bool IsSwitched() const { return *switchState_ != 0; }
    void SetSwitched(bool on);
    // The byte that holds the switched state (null: the button's own); repaints when it changed.
    void BindSwitchState(uint8_t* flag);
    bool IsSwitchStateBound() const { return switchState_ != &ownSwitch_; }

    // ---- state captions: shown in place of the caption while the button is
    // switched, or pressed (pressed first); an empty one leaves the caption.
    // They count from the button's next measuring on.
    void SetStateLabels(const KTextLabel& switched, const KTextLabel& pressed);
    // The caption the button shows in its current state.
    KTextLabel GetShownLabel() const;

    int32_t OnEvent(KInputEvent& event) override;
    int32_t HandleResizeBorder(KInputEvent& event) override;
    // Room for the widest of its captions, so that changing state moves nothing.
    void GetContentSize(KSize& size) override;
    // A button's caption sits in the middle of its face.
    void PaintContent(KDrawer& drawer) override { PaintLabel(drawer, true, GetShownLabel()); }

    KEvent<KMouseEventArgs> OnClick;

private:
    void Init(const KTextLabel& caption);
    void Click(KPoint point);
    static constexpr uint8_t kSwitchable = 0x08;
    KTextLabel switchedLabel_;
    KTextLabel pressedLabel_;
    int32_t modalValue_ = 0;
    uint8_t flags_ = 0;
    bool pressed_ = false;
    uint8_t ownSwitch_ = 0;
    uint8_t* switchState_ = &ownSwitch_;
};

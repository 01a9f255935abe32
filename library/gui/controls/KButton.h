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
    KTextLabel GetCaptionLabel() const;
    // Replaces the label under its lock.
    void SetLabel(const KTextLabel& label);
    // Applies a description element: the base keys, then the label's own
    // ("text", "icon", "bitmap", "font", "alignment", ...).
    void ReadProperties(KXmlNode& node) override;

protected:
    mutable KCriticalSectionLock labelLock_;
    KTextLabel label_;
};

// The "label" element: a caption beside another control.
class KLabel : public KStaticText {
public:
    KLabel(KControl* parent, const KString& name, const KTextLabel& caption);
};

class KButtonBase : public KStaticText {
public:
    KButtonBase(KControl* parent, const KString& name);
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

    // Makes the button a default button of its window (Enter presses it).
    void MakeDefault();
    bool IsDefault() const { return (flags_ & 0x04) != 0; }
    void SetCaptionLabel(const KTextLabel& label);
    int32_t GetModalValue() const { return modalValue_; }
    void SetModalValue(int32_t value) { modalValue_ = value < 0 ? 0 : value; }
    bool IsPressed() const { return pressed_; }

    int32_t OnEvent(KInputEvent& event) override;
    int32_t HandleResizeBorder(KInputEvent& event) override;

    KEvent<KMouseEventArgs> OnClick;

private:
    void Init(const KTextLabel& caption);
    void Click(KPoint point);
    int32_t modalValue_ = 0;
    uint8_t flags_ = 0;
    bool pressed_ = false;
};

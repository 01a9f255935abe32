#include "gui/controls/standard/KButton.h"

#include "core/events/KEventQueue.h"
#include "core/locks/KLockGuard.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include <algorithm>

namespace {

constexpr int32_t kKeyReturn = 13;

}  // namespace

KStaticText::KStaticText(KControl* parent, const KString& name, const KTextLabel& label)
    : KControl(parent, name), label_(label) {
    SetControlType(kControlTypeStatic);
}

KStaticText::KStaticText(const KStaticText& source, KControl* parent)
    : KControl(source, parent), label_(source.GetCaptionLabel()), displayAlpha_(source.displayAlpha_) {}

KTextLabel KStaticText::GetCaptionLabel() const {
    KLockGuard hold(labelLock_);
    return label_;
}

void KStaticText::SetLabel(const KTextLabel& label) {
    {
        KLockGuard hold(labelLock_);
        label_ = label;
    }
    InvalidateLayout();
}

void KStaticText::ReadProperties(KXmlNode& node) {
    KControl::ReadProperties(node);
    {
        KLockGuard hold(labelLock_);
        label_.ReadDescription(node);
    }
    InvalidateLayout();
}

void KStaticText::GetContentSize(KSize& size) {
    size = KSize{0, 0};
    KStyleInterface* style = GetWindowStyle();
    const KTextLabel label = GetCaptionLabel();
    const KTextLabelData* data = label.Data();
    if (!style || !data) return;
    // Measuring needs the style's fonts and metrics only, no target bitmap.
    KDrawerToKBitmap drawer(nullptr, style, this, GetPaintState());
    data->GetSize(drawer, size.width, size.height);
    const int32_t room = GetMinimalClientSize().width != 0 ? style->ToPixelsX(GetMinimalClientSize().width) : 0;
    if (room > 0 && size.width > room && data->CanWrap()) {
        const int32_t width = std::max(room, data->GetMinimalWidth(drawer));
        size = KSize{width, data->GetHeightForWidth(drawer, width, nullptr)};
    }
}

void KStaticText::PaintContent(KDrawer& drawer) { PaintLabel(drawer, false); }

void KStaticText::PaintLabel(KDrawer& drawer, bool centred, const KTextLabel& label) {
    const KTextLabelData* data = label.Data();
    KStyleInterface* style = GetWindowStyle();
    if (!data || !style) return;
    KRect frame, client;
    style->GetInnerRects(this, frame, client);
    if (centred) {
        int32_t width = 0, height = 0;
        data->GetSize(drawer, width, height);
        const int32_t room = client.right - client.left + 1 - width;
        if (room > 0)
            client = KRect{client.left + room / 2, client.top, client.left + room / 2 + width - 1, client.bottom};
    }
    data->Paint(drawer, client, -1, displayAlpha_);
}

KLabel::KLabel(KControl* parent, const KString& name, const KTextLabel& caption) : KStaticText(parent, name, caption) {
    SetControlType(kControlTypeStatic);
}

KButtonBase::KButtonBase(KControl* parent, const KString& name) : KStaticText(parent, name, KTextLabel()) {}

void KButtonBase::Reset() {
    KControl::Reset();
    KControlEventArgs args{nullptr, this};
    ResetEvent.ExecuteImmediately(&args);
}

void KButtonBase::Trigger(int32_t value) {
    KValueEventArgs args{nullptr, this, value};
    ValueEvent.ExecuteImmediately(&args);
}

void KButton::Init(const KTextLabel& caption) {
    label_ = caption;
    SetControlType(kControlTypeButton);
    modalValue_ = 0;
    // The button's own copy of the caption (its text, image or icon alike),
    // with its layout flags cleared.
    KTextLabel own = caption.HasContent() ? caption : KTextLabel(KString(), 5);
    if (caption.HasContent()) {
        KTextLabelData& data = own.Edit();
        data.layoutFlags = 0;
    }
    SetCaptionLabel(own);
}

KButton::KButton(KControl* parent, const KString& name, const KTextLabel& caption, uint8_t* outsideFlag)
    : KButtonBase(parent, name) {
    Init(KTextLabel());
    SetCaptionLabel(caption);
    SetSwitchable(true);
    if (outsideFlag) BindSwitchState(outsideFlag);
}

void KButton::SetSwitched(bool on) {
    if ((*switchState_ != 0) == on) return;
    *switchState_ = on ? 1 : 0;
    Invalidate();
}

void KButton::SetStateLabels(const KTextLabel& switched, const KTextLabel& pressed) {
    {
        KLockGuard hold(labelLock_);
        switchedLabel_ = switched;
        pressedLabel_ = pressed;
    }
    Invalidate();
}

KTextLabel KButton::GetShownLabel() const {
    KLockGuard hold(labelLock_);
    if (pressed_ && pressedLabel_.HasContent()) return pressedLabel_;
    if (IsSwitched() && switchedLabel_.HasContent()) return switchedLabel_;
    return label_;
}

void KButton::GetContentSize(KSize& size) {
    KStaticText::GetContentSize(size);
    KTextLabel states[2];
    {
        KLockGuard hold(labelLock_);
        states[0] = switchedLabel_;
        states[1] = pressedLabel_;
    }
    KStyleInterface* style = GetWindowStyle();
    if (!style) return;
    KDrawerToKBitmap drawer(nullptr, style, this, GetPaintState());
    for (const KTextLabel& label : states) {
        if (!label.HasContent() || !label.Data()) continue;
        int32_t width = 0, height = 0;
        label.Data()->GetSize(drawer, width, height);
        size = KSize{std::max(size.width, width), std::max(size.height, height)};
    }
}

void KButton::BindSwitchState(uint8_t* flag) {
    uint8_t* to = flag ? flag : &ownSwitch_;
    if (to == switchState_) return;
    switchState_ = to;
    Invalidate();
}

void KButton::MakeDefault() {
    flags_ |= 0x04;
    SetFontIndex(1);
    KControl* window = GetWindow() ? GetWindow() : this;
    window->AddDefaultButton(this);
}

void KButton::SetCaptionLabel(const KTextLabel& label) {
    {
        KLockGuard hold(labelLock_);
        label_ = label;
    }
    SetCaption(label.GetText(), GetCaptionType());
}

void KButton::Click(KPoint point) {
    KControlEventArgs change{nullptr, this};
    ChangeEvent.Post(&GetMainEventQueue(), change);
    KMouseEventArgs args{nullptr, this, nullptr, point};
    if (modalValue_ == 0) {
        OnClick.Post(&GetMainEventQueue(), args);
        return;
    }
    OnClick.ExecuteImmediately(&args);
    KControl* window = GetWindow() ? GetWindow() : this;
    window->EndModal(modalValue_);
}

int32_t KButton::OnEvent(KInputEvent& event) {
    switch (event.code) {
    case kInputLeftDown:
    case kInputLeftDoubleClick:
        pressed_ = true;
        if (IsSwitchable()) SetSwitched(!IsSwitched());
        Invalidate();
        return 1;
    case kInputLeftUp: {
        if (!pressed_) return 0;
        pressed_ = false;
        Invalidate();
        const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
        const KSize size = GetEffectiveSize();
        if (KRect{0, 0, size.width - 1, size.height - 1}.Contains(local)) Click(KPoint{event.x, event.y});
        return 1;
    }
    case kInputMouseLeave:
        if (pressed_) {
            pressed_ = false;
            Invalidate();
        }
        return 0;
    default: return KControl::OnEvent(event);
    }
}

int32_t KButton::HandleResizeBorder(KInputEvent& event) {
    if (IsDefault() && event.keyCode == kKeyReturn && IsInputEnabled() && IsVisibleInTree()) {
        if (event.code == kInputKeyDown) {
            pressed_ = true;
            Invalidate();
            return 1;
        }
        if (event.code == kInputKeyUp && pressed_) {
            pressed_ = false;
            Invalidate();
            Click(KPoint{event.x, event.y});
            return 1;
        }
    }
    return KControl::HandleResizeBorder(event);
}

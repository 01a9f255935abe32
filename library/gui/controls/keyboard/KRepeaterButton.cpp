#include "gui/controls/keyboard/KRepeaterButton.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/lists/KListKeys.h"

#include <algorithm>

KRepeaterButton::KRepeaterButton(KControl* parent, const KString& name, const KTextLabel& label)
    : KButton(parent, name, label), timer_(this) {
    timer_.TickEvent.AddHandler(this, &KRepeaterButton::OnTimer);
}

KRepeaterButton::~KRepeaterButton() { timer_.Stop(); }

uint32_t KRepeaterButton::NextPeriod(uint32_t period) {
    return std::max(static_cast<uint32_t>(0.9 * period), kMinimumPeriodMs);
}

void KRepeaterButton::Fire() {
    KMouseEventArgs args{nullptr, this, nullptr, KPoint{0, 0}};
    OnClick.ExecuteImmediately(&args);
}

void KRepeaterButton::Press() {
    Fire();
    period_ = kInitialPeriodMs;
    timer_.Start(period_);
}

void KRepeaterButton::Release() { timer_.Stop(); }

void KRepeaterButton::Tick() {
    Fire();
    period_ = NextPeriod(period_);
    timer_.Start(period_);
}

int32_t KRepeaterButton::OnEvent(KInputEvent& event) {
    switch (event.code) {
    case kInputLeftDown:
    case kInputLeftDoubleClick:
        KButton::OnEvent(event);
        Press();
        return 1;
    case kInputLeftUp: {
        // The release only stops: the base's click on release would fire again.
        KInputEvent leave = event;
        leave.code = kInputMouseLeave;
        KButton::OnEvent(leave);
        Release();
        return 1;
    }
    case kInputMouseLeave: Release(); return KButton::OnEvent(event);
    case kInputKeyDown:
        if (event.keyCode == klistkeys::kEnter && HasFocus()) {
            if (!IsRepeating()) Press();
            return 1;
        }
        break;
    case kInputKeyUp:
        if (event.keyCode == klistkeys::kEnter && HasFocus()) {
            Release();
            return 1;
        }
        break;
    default: break;
    }
    return KButton::OnEvent(event);
}

#include "gui/controls/KControl.h"

#include "core/errors/KGuard.h"
#include "gui/windows/KWin32WindowData.h"
#include "gui/windows/KWindowPainter.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"

#include <algorithm>
#include <cmath>

namespace {

KWindowSystem* WindowSystem() {
    KWindows* windows = KWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

}  // namespace

KControl::KControl() { SetDefaults(); }

KControl::KControl(KControl* parent, const KString& name) {
    SetDefaults();
    name_ = name;
    if (parent) module_ = parent->module_;
    if (!parent || parent->IsGuiRoot()) {
        window_ = this;
    } else {
        parent_ = parent;
        window_ = parent->window_;
        parent->children_.push_back(this);
    }
}

KControl::~KControl() {
    if (IsGuiRoot()) return;
    if (StateBit(1, 0))
        if (KWindows* windows = KWindows::Get()) windows->CancelQueuedEvent(this);
    // A finger that is still down on this control must not reach it later.
    if (window_ && window_ != this)
        if (KWin32WindowData* record = KWin32WindowData::Of(window_)) record->ForgetTouchTarget(this);
    if (window_ && window_ != this) {
        if (window_->focusedControl_ == this) window_->focusedControl_ = nullptr;
        if (window_->hoveredChild_ == this) window_->hoveredChild_ = nullptr;
        if (window_->capturePath_ == this) window_->capturePath_ = nullptr;
    }
    if (parent_) {
        if (parent_->hoveredChild_ == this) parent_->hoveredChild_ = nullptr;
        if (parent_->capturePath_ == this) parent_->capturePath_ = nullptr;
    }
    while (!children_.empty()) delete children_.back();
    if (parent_) std::erase(parent_->children_, this);
    if (IsTopLevel() && HasNativeWindow())
        if (KWindowSystem* system = WindowSystem()) system->DestroyNativeWindow(this);
    if (IsTopLevel())
        if (KWindows* windows = KWindows::Get()) windows->RemoveWindow(this);
    tagSlots_.ClearAll();
}

void KControl::SetDefaults() {
    name_ = KString("IDNotDefined");
    static constexpr uint8_t kDefaults[12] = {0x0E, 0x12, 0xC0, 0xC0, 0x01, 0x23, 0x6A, 0x01, 0x03, 0xF8, 0x51, 0x0F};
    const uint8_t keep11 = state_[11] & 0xC0;
    std::copy(std::begin(kDefaults), std::end(kDefaults), state_);
    state_[11] = static_cast<uint8_t>(kDefaults[11] | keep11);
    sortIndex_ = 0;
    position_ = KPoint{};
    width_ = height_ = 0;
    minWidth_ = minHeight_ = 0;
    maxWidth_ = maxHeight_ = 0x7FFFFFFF;
    windowPosition_ = KPoint{};
    dirtyRect = paintRect = pendingRect = KRect::Empty();
    dirtyFlag = paintFlag = pendingFlag = 0;
    endResult_ = 0;
    focusedControl_ = hoveredChild_ = capturePath_ = nullptr;
}

void KControl::SetWindowPainter(std::unique_ptr<KWindowPainter> painter) { painter_ = std::move(painter); }

KPoint KControl::GetOriginInWindow() const {
    KPoint origin;
    for (const KControl* c = this; c && c != window_; c = c->parent_) {
        origin.x += c->position_.x;
        origin.y += c->position_.y;
    }
    return origin;
}

// ---- input

int32_t KControl::OnEvent(KInputEvent&) { return 0; }

int32_t KControl::DispatchEvent(KInputEvent& event) {
    return KGuarded("KControl::DispatchEvent", 0, [&] {
        // A window learns that it became active or inactive from this event.
        if (event.code == kInputActivation && IsTopLevel()) SetStateBit(1, 3, (event.extra1 & 0xFF) != 0);
        return OnEvent(event);
    });
}

int32_t KControl::HandleMouseEvent(KInputEvent& event, bool /*singleTouch*/) {
    return KGuarded("KControl::HandleMouseEvent", 0, [&] { return OnEvent(event); });
}

KControl* KControl::FindDeepestChildAt(KPoint point) {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        KControl* child = *it;
        if (!child->IsVisible()) continue;
        const KRect box{child->position_.x, child->position_.y, child->position_.x + child->width_ - 1,
                        child->position_.y + child->height_ - 1};
        if (box.Contains(point))
            return child->FindDeepestChildAt(KPoint{point.x - child->position_.x, point.y - child->position_.y});
    }
    return this;
}

void KControl::Activate() {
    KControl* window = window_ ? window_ : this;
    window->SetStateBit(1, 3, true);
    if (KWindowSystem* system = WindowSystem()) system->ActivateWindow(window);
}

bool KControl::IsInputAllowed() const { return true; }

void KControl::UpdateCursorUnderMouse() {}

KPoint KControl::GetWindowMousePosition() const {
    KWindowSystem* system = WindowSystem();
    return system ? system->GetWindowMousePosition(window_ ? window_ : const_cast<KControl*>(this)) : KPoint{};
}

uint8_t KControl::GetModifierKeys() const {
    KWindowSystem* system = WindowSystem();
    return system ? system->GetModifierKeys() : 0;
}

void KControl::SetMousePosition(KPoint point) {
    if (KWindowSystem* system = WindowSystem()) system->SetWindowMousePosition(window_ ? window_ : this, point);
}

void KControl::EndHover() {
    if (IsTopLevel() && HasNativeWindow())
        if (KWindowSystem* system = WindowSystem()) system->TrackMouseLeave(this, false);
    if (hoveredChild_) {
        KControl* child = hoveredChild_;
        hoveredChild_ = nullptr;
        child->EndHover();
    }
    SetStateBit(8, 3, false);
    capturePath_ = nullptr;
    if (parent_ && parent_->hoveredChild_ == this) parent_->hoveredChild_ = nullptr;
    KInputEvent event;
    event.target = this;
    event.code = kInputMouseLeave;
    const KPoint point = GetWindowMousePosition();
    event.x = point.x;
    event.y = point.y;
    event.modifiers = GetModifierKeys();
    DispatchEvent(event);
}

void KControl::OnCaptureLost() {
    capturePath_ = nullptr;
    hoveredChild_ = nullptr;
    KInputEvent event;
    event.target = this;
    event.code = kInputMouseLeave;
    const KPoint point = GetWindowMousePosition();
    event.x = point.x;
    event.y = point.y;
    DispatchEvent(event);
}

void KControl::Close() {
    if (KWindowSystem* system = WindowSystem()) system->HideNativeWindow(this);
}

bool KControl::DispatchDroppedFiles(const std::vector<KString>& paths) {
    return KGuarded("KControl::DispatchDroppedFiles", false, [&] {
        const KPoint point = GetWindowMousePosition();
        KControl* target = FindDeepestChildAt(point);
        return target->AcceptFiles(paths) != 0;
    });
}

int32_t KControl::AcceptFiles(const std::vector<KString>& paths) { return parent_ ? parent_->AcceptFiles(paths) : 0; }

void KControl::RescaleForDpi(double oldScale, double newScale) {
    if (oldScale <= 0.0) return;
    SetStateBit(2, 5, false);
    const double factor = newScale / oldScale;
    width_ = static_cast<int32_t>(std::nearbyint(width_ * factor));
    height_ = static_cast<int32_t>(std::nearbyint(height_ * factor));
}

void KControl::OnNativeResize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    visibleRect_ = KRect{0, 0, width - 1, height - 1};
}

int32_t KControl::GetStyleMetric(int32_t metric) const {
    // Until a style answers: the system's usual double-tap distance and a
    // finger's width for the two-finger tap.
    switch (metric) {
    case 16: return 8;
    case 150: return 40;
    default: return 0;
    }
}

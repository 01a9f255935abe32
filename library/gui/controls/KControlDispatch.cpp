// The path an input event takes through the control tree. Mouse events go
// down the capture path, or to the input-enabled child under the pointer,
// children first; keys go down the focus path; a control that does not
// handle an event gets it on the way back up. Around that: the pressed-button
// bookkeeping that turns a press and a release on the same control into a
// posted click, the window's own fallbacks (default buttons, resizing and
// moving by dragging, F1 help) and the base input handling of a control.
#include "core/errors/KGuard.h"
#include "core/events/KEventQueue.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"

#include <algorithm>

namespace {

using kcontrol::WindowSystem;

bool Dragging() {
    KWindows* windows = KWindows::Get();
    return windows && windows->GetDragSource();
}

constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeyF1 = 112;
constexpr int32_t kKeyH = 72;

}  // namespace

bool KShortcutEvent::Matches(int32_t keyCode, uint8_t modifiers, bool previewEntries) const {
    KLockGuard hold(lock_);
    const auto keys = static_cast<uint8_t>(modifiers & ~kMouseButtons);
    for (const Entry& entry : entries_)
        if ((entry.preview != 0) == previewEntries && entry.Matches(keyCode, keys)) return true;
    return false;
}

bool KShortcutEvent::Execute(KEventQueue* queue, KShortcutArgs& payload) {
    KLockGuard hold(lock_);
    const uint8_t modifiers = static_cast<uint8_t>(payload.modifiers & ~kMouseButtons);
    bool matched = false;
    for (Entry& entry : entries_) {
        if (entry.preview != payload.preview || !entry.Matches(payload.keyCode, modifiers)) continue;
        KShortcutArgs copy = payload;
        copy.modifiers = modifiers;
        copy.command = entry.command;
        matched |= entry.event->Post(queue, copy);
    }
    return matched;
}

// ---- hit testing

bool KControl::IsDisplayed() const {
    const KSize size = GetEffectiveSize();
    return size.width > 0 && size.height > 0 && IsVisibleInTree();
}

bool KControl::IsInputEnabled() const {
    if (!IsEnabled()) return false;
    const KControl* c = this;
    while (c->parent_ && !c->IsTopLevel()) {
        const KControl* p = c->parent_;
        if (!p->IsEnabled()) return false;
        if (!(c->IsPartOfParent() || p->StateBit(8, 1) || c->StateBit(8, 2))) return false;
        c = p;
    }
    return StateBit(8, 0);
}

KControl* KControl::FindChildAt(KPoint point, bool inputOnly) const {
    for (KControl* child : children_) {
        if (!child->IsVisible() || child->IsMouseTransparent()) continue;
        const KPoint local{point.x - child->windowPosition_.x, point.y - child->windowPosition_.y};
        if (!child->visibleRect_.Contains(local)) continue;
        if (inputOnly && !child->IsInputEnabled()) continue;
        return child;
    }
    return nullptr;
}

KControl* KControl::FindDeepestChildAt(KPoint point, bool inputOnly) {
    KControl* at = this;
    while (KControl* child = at->FindChildAt(point, inputOnly)) at = child;
    return at;
}

KControl* KControl::FindNextSiblingAt(KPoint point, bool inputOnly) const {
    if (!parent_) return nullptr;
    const auto& siblings = parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return nullptr;
    for (++it; it != siblings.end(); ++it) {
        KControl* s = *it;
        if (!s->IsVisible() || s->IsMouseTransparent()) continue;
        const KPoint local{point.x - s->windowPosition_.x, point.y - s->windowPosition_.y};
        if (!s->visibleRect_.Contains(local)) continue;
        if (inputOnly && !s->IsInputEnabled()) continue;
        return s;
    }
    return nullptr;
}

bool KControl::PointInOwnRect(KPoint windowPoint) const {
    const KSize size = GetEffectiveSize();
    const KPoint local{windowPoint.x - windowPosition_.x, windowPoint.y - windowPosition_.y};
    return KRect{0, 0, size.width - 1, size.height - 1}.Contains(local);
}

// ---- the dispatch

int32_t KControl::DispatchEvent(KInputEvent& event) {
    return KGuarded("KControl::DispatchEvent", 0, [&]() -> int32_t {
        if (event.code >= kInputLeftDown && event.code <= kInputMouseLeave) return DispatchMouse(event);
        KStyleInterface* style = GetWindowStyle();
        if (int32_t hooked = style ? style->PreviewEvent(this, event) : 0) return hooked;
        int32_t result = 0;
        if (event.code >= kInputKeyDown && event.code <= kInputCharacter) {
            if (int32_t previewed = PreviewEvent(focusPath_, event)) return previewed;
            KControl* window = window_ ? window_ : this;
            if (window->focusedControl_ && focusPath_) {
                result = focusPath_->DispatchEvent(event);
            } else {
                TrackInputState(event);
                result = FinishInputState(event, OnEvent(event));
            }
        } else {
            TrackInputState(event);
            result = FinishInputState(event, OnEvent(event));
        }
        if (result) return result;
        return DispatchCommonTail(event, 0);
    });
}

int32_t KControl::DispatchMouse(KInputEvent& event) {
    const KPoint point{event.x, event.y};
    KControl* p = FindChildAt(point, true);
    if (event.code <= kInputWheel && event.touchPointer == 0) UpdateHover(point, p);
    if (KStyleInterface* style = GetWindowStyle())
        if (int32_t hooked = style->PreviewEvent(this, event)) return hooked;
    if (event.code != kInputLeftUp && InputFilterEvent.HandlerCount() > 0) {
        KInputEvent copy = event;
        KInputFilterArgs args{nullptr, this, &copy};
        InputFilterEvent.ExecuteImmediately(&args);
        if (copy.code == -1) return 1;
    }
    int32_t result = 0;
    if (!PreviewEvent(p, event)) {
        if (capturePath_) {
            result = capturePath_->DispatchEvent(event);
        } else {
            bool passedDown = false;
            if (p && p->IsInputEnabled() && p->IsDisplayed() && !(parent_ && parent_->capturePath_ == this)) {
                result = p->DispatchEvent(event);
                passedDown = result == 0;
            }
            if (result == 0) {
                bool handles = true;
                KWindows* windows = KWindows::Get();
                const KPoint local{point.x - windowPosition_.x, point.y - windowPosition_.y};
                switch (event.code) {
                case kInputLeftUp:
                    if (Dragging()) {
                        FinishDragDrop(event);
                        handles = false;
                    } else {
                        handles = StateBit(7, 2);
                    }
                    break;
                case kInputRightUp: handles = StateBit(7, 4); break;
                case kInputMiddleUp: handles = StateBit(7, 3); break;
                case kInputMouseMove:
                    if (Dragging()) CanAcceptDrop(windows->GetDragSource(), windows->GetDragData(), local);
                    break;
                default: break;
                }
                if (handles && !IsMouseTransparent()) result = HandleMouseEvent(event, false);
                if (!passedDown && !IsMouseTransparent()) UpdateCursor(local);
            }
        }
    }
    if (event.code == kInputLeftUp && InputFilterEvent.HandlerCount() > 0) {
        KInputEvent copy = event;
        KInputFilterArgs args{nullptr, this, &copy};
        InputFilterEvent.ExecuteImmediately(&args);
        if (copy.code == -1) return 1;
    }
    if (result) return result;
    return DispatchCommonTail(event, 0);
}

int32_t KControl::DispatchCommonTail(KInputEvent& event, int32_t result) {
    KControl* window = window_ ? window_ : this;
    if (event.code == kInputKeyUp) {
        if (ShortcutEvent.Matches(event.keyCode, event.modifiers, false)) result = 1;
    } else if (event.code == kInputKeyDown) {
        KShortcutArgs args{nullptr, this, event.keyCode, event.modifiers, KPoint{event.x, event.y}, 0};
        if (ShortcutEvent.Execute(&GetMainEventQueue(), args)) result = 1;
    }
    if (IsTopLevel() && result == 0) {
        const std::vector<KControl*> buttons = defaultButtons_;
        for (KControl* button : buttons)
            if ((result = button->HandleResizeBorder(event)) != 0) break;
        if (result == 0) result = HandleResizeBorder(event);
    }
    if (IsTopLevel() && StateBit(6, 3) && event.code == kInputKeyDown &&
        (event.keyCode == kKeyF1 || (event.keyCode == kKeyH && (event.modifiers & kModifierControl)))) {
        KControl* at = this;
        const KPoint point{event.x, event.y};
        for (;;) {
            KControl* next = nullptr;
            for (KControl* child : at->children_) {
                if (!child->IsVisible() || child->IsMouseTransparent()) continue;
                if (child->visibleRect_.Contains(
                        KPoint{point.x - child->windowPosition_.x, point.y - child->windowPosition_.y})) {
                    next = child;
                    break;
                }
            }
            if (!next) break;
            at = next;
        }
        ShowHelpBubble(module_, 0, at);
    }
    if (!IsPartOfParent()) {
        if (event.code == kInputRightDown || event.code == kInputMiddleDown) return 1;
        if (event.code == kInputLeftDown && window->StateBit(9, 7)) return 1;
    }
    return result;
}

int32_t KControl::ForwardEvent(KControl* other, KInputEvent& event) {
    if (!other) return 0;
    if (event.code >= kInputLeftDown && event.code <= kInputMouseLeave) {
        KControl* mine = window_ ? window_ : this;
        KControl* theirs = other->window_ ? other->window_ : other;
        event.x += windowPosition_.x + mine->position_.x - other->windowPosition_.x - theirs->position_.x;
        event.y += windowPosition_.y + mine->position_.y - other->windowPosition_.y - theirs->position_.y;
    }
    return other->DispatchEvent(event);
}

int32_t KControl::HandleMouseEvent(KInputEvent& event, bool passToWindow) {
    return KGuarded("KControl::HandleMouseEvent", 0, [&]() -> int32_t {
        TrackInputState(event);
        const int32_t result = FinishInputState(event, OnEvent(event));
        if (result == 0 && passToWindow) {
            KControl* window = window_ ? window_ : this;
            if (window != this) return window->DispatchEvent(event);
        }
        return result;
    });
}

void KControl::PressRepaint() {
    if (StateBit(5, 4) && !StateBit(5, 2)) Invalidate();
}

void KControl::PostMouseEvent(KEvent<KMouseEventArgs>& event, KPoint point) {
    KMouseEventArgs args{nullptr, this, nullptr, point};
    event.Post(&GetMainEventQueue(), args);
}

void KControl::TrackInputState(KInputEvent& event) {
    const bool touch = event.touchPointer != 0;
    const KPoint point{event.x, event.y};
    switch (event.code) {
    case kInputLeftDown:
        if (!touch) SetFocus();
        if (StateBit(7, 5) && PointInOwnRect(point)) PostMouseEvent(LeftDownEvent, point);
        if (!touch && !StateBit(8, 5)) TakeCapture();
        SetStateBit(7, 2, true);
        PressRepaint();
        break;
    case kInputRightDown:
    case kInputMiddleDown:
        SetFocus();
        TakeCapture();
        SetStateBit(7, event.code == kInputRightDown ? 4 : 3, true);
        PressRepaint();
        break;
    case kInputLeftDoubleClick:
        if (!touch) TakeCapture();
        SetStateBit(7, 2, true);
        PressRepaint();
        break;
    case kInputRightDoubleClick:
    case kInputMiddleDoubleClick:
        TakeCapture();
        SetStateBit(7, event.code == kInputRightDoubleClick ? 4 : 3, true);
        PressRepaint();
        break;
    case kInputMouseEnter: PressRepaint(); break;
    case kInputFocusGained:
    case kInputFocusLost:
        if (!StateBit(5, 2)) Invalidate();
        break;
    case kInputActivation: {
        if (event.extra1 != 0) {
            SetStateBit(1, 3, true);
            UpdateCursorUnderMouse();
        } else {
            KControl* window = window_ ? window_ : this;
            if (KControl* focused = window->focusedControl_) {
                KInputEvent lost;
                lost.target = this;
                lost.code = kInputFocusLost;
                focused->OnEvent(lost);
            }
            SetStateBit(1, 3, false);
        }
        Invalidate();
        break;
    }
    default: break;
    }
}

int32_t KControl::FinishInputState(KInputEvent& event, int32_t result) {
    const KPoint point{event.x, event.y};
    switch (event.code) {
    case kInputLeftUp:
    case kInputRightUp:
    case kInputMiddleUp: {
        const int32_t bit = event.code == kInputLeftUp ? 2 : event.code == kInputRightUp ? 4 : 3;
        const bool held = StateBit(7, bit);
        SetStateBit(7, bit, false);
        ReleaseCapture();
        PressRepaint();
        if (held && PointInOwnRect(point))
            PostMouseEvent(event.code == kInputLeftUp    ? ClickEvent
                           : event.code == kInputRightUp ? RightClickEvent
                                                         : MiddleClickEvent,
                           point);
        break;
    }
    case kInputLeftDoubleClick:
    case kInputRightDoubleClick:
    case kInputMiddleDoubleClick:
        if (PointInOwnRect(point))
            PostMouseEvent(event.code == kInputLeftDoubleClick    ? DoubleClickEvent
                           : event.code == kInputRightDoubleClick ? RightDoubleClickEvent
                                                                  : MiddleDoubleClickEvent,
                           point);
        break;
    case kInputMouseLeave:
        SetStateBit(7, 2, false);
        SetStateBit(7, 3, false);
        SetStateBit(7, 4, false);
        PressRepaint();
        break;
    default: break;
    }
    return result;
}

// ---- the base input operations

int32_t KControl::PreviewEvent(KControl*, KInputEvent& event) {
    switch (event.code) {
    case kInputLeftDown:
    case kInputRightDown:
    case kInputMiddleDown:
        if (KWindows* windows = KWindows::Get()) windows->SetDragSource(nullptr, KString());
        return 0;
    case kInputLeftUp: return IsTopLevel() && FinishWindowDrag(KPoint{event.x, event.y}) ? 1 : 0;
    case kInputMouseMove: return IsTopLevel() && TrackWindowDrag(KPoint{event.x, event.y}, event) ? 1 : 0;
    case kInputKeyDown: {
        UpdateCursorUnderMouse();
        KShortcutArgs args{nullptr, this, event.keyCode, event.modifiers, KPoint{event.x, event.y}, 1};
        return ShortcutEvent.Execute(&GetMainEventQueue(), args) ? 1 : 0;
    }
    case kInputKeyUp:
        UpdateCursorUnderMouse();
        return ShortcutEvent.Matches(event.keyCode, event.modifiers, true) ? 1 : 0;
    default: return 0;
    }
}

int32_t KControl::OnEvent(KInputEvent& event) {
    KControl* window = window_ ? window_ : this;
    switch (event.code) {
    case kInputRightUp:
        if (!IsTopLevel() && !help_.IsEmpty() && RightClickEvent.HandlerCount() == 0) {
            ShowHelpMenu(this);
            return 1;
        }
        return 0;
    case kInputKeyDown:
        switch (event.keyCode) {
        case kKeyTab:
            if (event.modifiers & kModifierShift)
                FocusPrevious();
            else
                FocusNext();
            return 1;
        case kKeyEscape:
            if (KWindows* windows = KWindows::Get(); windows && windows->GetDragSource()) {
                const KString data = windows->GetDragData();
                windows->SetDragSource(nullptr, KString());
                OnDragDropFinished(this, data, KPoint{}, false);
                return 1;
            }
            if (!window->ClosesOnEscape()) return 0;
            window->CloseWhenAgreed();
            return 1;
        case 37:
        case 38:
        case 39:
        case 40: {
            const bool back = event.keyCode <= 38;
            for (KControl* c = back ? tabPrevious_ : tabNext_; c && c != this;
                 c = back ? c->tabPrevious_ : c->tabNext_) {
                if (c->IsFocusable()) {
                    c->SetFocus();
                    return 1;
                }
            }
            SetFocus();
            return 1;
        }
        default: return 0;
        }
    case kInputKeyUp:
        if (event.keyCode == kKeyTab || (event.keyCode >= 37 && event.keyCode <= 40)) return 1;
        if (event.keyCode == kKeyEscape) return window->ClosesOnEscape() ? 1 : 0;
        return 0;
    case kInputActivation: {
        if (event.extra1 == 0 && IsTopLevel() && ClosesOnDeactivation() && IsShownWithResult() &&
            !FindOpenOwnedWindow())
            EndModal(2);
        const std::vector<KControl*> children = children_;
        for (KControl* child : children) child->OnEvent(event);
        return 0;
    }
    default: return 0;
    }
}

int32_t KControl::HandleResizeBorder(KInputEvent& event) {
    if (!IsTopLevel() || event.code != kInputLeftDown) return 0;
    const KPoint point{event.x, event.y};
    if (!IsCollapsed() && (IsResizableHorizontally() || IsResizableVertically())) {
        if (const uint8_t code = HitTestResizeBorder(point)) {
            StartResizing(point, code, 0);
            return 1;
        }
    }
    if (!StateBit(9, 6) || IsEmbedded()) return 0;
    if (StateBit(9, 7)) {
        KStyleInterface* style = GetWindowStyle();
        if (!style || !style->IsInCaptionArea(this, point)) return 0;
    }
    ClearCaptureUpwards();
    StartMoving(point);
    return 1;
}

uint8_t KControl::HitTestResizeBorder(KPoint point) {
    if (IsCollapsed() || !(IsResizableHorizontally() || IsResizableVertically())) return 0;
    KWindowSystem* system = WindowSystem();
    if (system && system->IsWindowMaximized(this)) return 0;
    const int32_t w = width_;
    const int32_t h = height_;
    const int32_t dx = std::min(point.x, w - point.x);
    const int32_t dy = std::min(point.y, h - point.y);
    KStyleInterface* style = GetWindowStyle();
    const int32_t g = style ? style->ScalePixels(GetResizeBorderWidth()) : GetResizeBorderWidth();
    const int32_t grip = dx <= g && dy <= g ? g : g / 4;
    uint8_t code = 0;
    if (IsResizableHorizontally()) {
        if (point.x > w - grip)
            code |= 2;
        else if (!IsEmbedded() && point.x < grip)
            code |= 1;
    }
    if (IsResizableVertically()) {
        if (point.y > h - grip)
            code |= 8;
        else if (!IsEmbedded() && point.y < grip)
            code |= 4;
    }
    if (code && FindChildAt(point, true)) return 0;
    return code;
}

bool KControl::IsResizable(bool both) const {
    if (IsCollapsed()) return false;
    if (both) return IsResizableHorizontally() && IsResizableVertically();
    return IsResizableHorizontally() || IsResizableVertically();
}

void KControl::StartMoving(KPoint point) {
    KWindowSystem* system = WindowSystem();
    if (system && system->IsWindowMaximized(this)) return;
    if (system && HasNativeWindow()) {
        const KRect native = system->GetWindowRect(this);
        if (!native.IsEmpty()) position_ = KPoint{native.left, native.top};
    }
    grabPoint_ = point;
    SetStateBit(9, 1, true);
    SetStateBit(8, 4, true);
    if (system && HasNativeWindow()) system->SetMouseCapture(this, true);
}

bool KControl::TrackWindowDrag(KPoint point, KInputEvent&) {
    KWindowSystem* system = WindowSystem();
    if (StateBit(9, 1)) {
        if (system) {
            const KPoint screen = system->GetScreenMousePosition();
            system->SetWindowPosition(this, KPoint{screen.x - grabPoint_.x, screen.y - grabPoint_.y});
            position_ = KPoint{screen.x - grabPoint_.x, screen.y - grabPoint_.y};
        }
        return true;
    }
    if (resizeBorderCode_ == 0) return false;
    const bool live = !system || (system->GetComponentType() & 2);
    auto frame = [&] {
        const KRect r = ConstrainResizeSize(resizeRect_);
        if (system) system->DrawResizeFrame(this, r.left, r.top, r.right, r.bottom);
    };
    if (!live) frame();
    ComputeResizeRect(point);
    resizeRect_ = ConstrainResizeSize(resizeRect_);
    if (!live) {
        frame();
        return true;
    }
    if (IsEmbedded()) {
        SetSize(resizeRect_.right, resizeRect_.bottom);
    } else {
        position_ = KPoint{resizeRect_.left, resizeRect_.top};
        width_ = resizeRect_.right;
        height_ = resizeRect_.bottom;
        UpdateNativeWindowRect();
        if (IsWindowLaidOut()) RecalculateLayout();
    }
    return true;
}

bool KControl::FinishWindowDrag(KPoint point) {
    KWindowSystem* system = WindowSystem();
    if (StateBit(9, 1)) {
        SetStateBit(9, 1, false);
        SetStateBit(8, 4, false);
        if (system && HasNativeWindow()) system->SetMouseCapture(this, false);
        return true;
    }
    if (resizeBorderCode_ == 0) return false;
    KInputEvent none;
    TrackWindowDrag(point, none);
    Invalidate();
    if (HasNativeWindow() && IsWindowLaidOut()) {
        FlushDirtyRegion();
        if (system) system->UpdateNativeWindow(this);
    }
    resizeBorderCode_ = 0;
    SetStateBit(8, 4, false);
    ClearCaptureUpwards();
    return true;
}

// The paths input dispatch keeps: the keyboard focus and the Tab ring, the
// hover path, the mouse capture, window activation and the blocking of input
// by modal windows, the mouse cursor, drag and drop between controls and
// files dropped from the system.
#include "core/errors/KGuard.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"

#include <algorithm>

namespace {

using kcontrol::WindowSystem;

}  // namespace

// ---- focus

bool KControl::IsFocusable() const {
    if (!IsTabStop() || !IsInputEnabled()) return false;
    if (IsDisplayed()) return true;
    const KControl* window = window_ ? window_ : this;
    if (!window->HasNativeWindow()) return true;
    KWindowSystem* system = WindowSystem();
    return system && !system->IsWindowVisible(const_cast<KControl*>(window));
}

void KControl::SetFocus() {
    if (IsTopLevel()) Activate();
    KControl* window = window_ ? window_ : this;
    if (window->focusedControl_ == this || !IsFocusable()) return;
    KControl* old = window->focusedControl_;
    window->focusedControl_ = this;
    focusPath_ = nullptr;
    for (KControl* c = this; c->parent_ && c != window; c = c->parent_) c->parent_->focusPath_ = c;
    if (old) {
        KInputEvent lost;
        lost.target = old;
        lost.code = kInputFocusLost;
        old->DispatchEvent(lost);
    }
    KInputEvent gained;
    gained.target = this;
    gained.code = kInputFocusGained;
    DispatchEvent(gained);
}

void KControl::FocusAlong(KControl* KControl::*link) {
    for (KControl* c = this->*link; c; c = c->*link) {
        if (c == this) {
            SetFocus();
            return;
        }
        if (c->IsFocusable()) {
            c->SetFocus();
            return;
        }
    }
}

void KControl::FocusNext() { FocusAlong(&KControl::tabNext_); }

void KControl::FocusPrevious() { FocusAlong(&KControl::tabPrevious_); }

// ---- hover

void KControl::UpdateHover(KPoint point, KControl* p) {
    if (capturePath_ || StateBit(8, 4) || (parent_ && parent_->capturePath_ == this)) return;
    if (!p) p = FindChildAt(point, true);
    if (hoveredChild_ != p) {
        if (hoveredChild_) hoveredChild_->EndHover();
        hoveredChild_ = p;
    }
    KWindowSystem* system = WindowSystem();
    if (!system || (system->GetComponentType() & 1)) {
        if (!IsHovered()) StartHover();
        return;
    }
    const KPoint local{point.x - windowPosition_.x, point.y - windowPosition_.y};
    if (visibleRect_.Contains(local)) {
        if (!IsHovered()) StartHover();
    } else if (IsHovered()) {
        EndHover();
    }
}

void KControl::StartHover() {
    SetStateBit(8, 3, true);
    if (parent_) parent_->hoveredChild_ = this;
    KInputEvent enter;
    enter.target = window_ ? window_ : this;
    enter.code = kInputMouseEnter;
    const KPoint point = GetWindowMousePosition();
    enter.x = point.x;
    enter.y = point.y;
    enter.modifiers = GetModifierKeys();
    DispatchEvent(enter);
    if (IsTopLevel() && HasNativeWindow())
        if (KWindowSystem* system = WindowSystem()) system->TrackMouseLeave(this, true);
}

void KControl::OnCaptureLost() {
    if (capturePath_) capturePath_->OnCaptureLost();
    SetStateBit(8, 3, false);
    capturePath_ = nullptr;
    for (KControl* c = this; c;) {
        KControl* next = c->hoveredChild_;
        c->hoveredChild_ = nullptr;
        if (c != this) c->SetStateBit(8, 3, false);
        c = next;
    }
    KInputEvent leave;
    leave.target = window_ ? window_ : this;
    leave.code = kInputMouseLeave;
    const KPoint point = GetWindowMousePosition();
    leave.x = point.x;
    leave.y = point.y;
    leave.modifiers = GetModifierKeys();
    DispatchEvent(leave);
    UpdateHover(point, nullptr);
}

// ---- capture

void KControl::TakeCapture() {
    capturePath_ = nullptr;
    KControl* window = window_ ? window_ : this;
    for (KControl* c = this; c->parent_ && c != window; c = c->parent_) {
        KControl* a = c->parent_;
        a->capturePath_ = c;
        if (a->hoveredChild_ != c) {
            if (a->hoveredChild_) a->hoveredChild_->EndHover();
            a->hoveredChild_ = c;
        }
    }
    if (window->HasNativeWindow())
        if (KWindowSystem* system = WindowSystem()) system->SetMouseCapture(window, true);
}

void KControl::ReleaseCapture() {
    KControl* window = window_ ? window_ : this;
    for (KControl* c = parent_; c; c = c->parent_) c->capturePath_ = nullptr;
    if (window->HasNativeWindow())
        if (KWindowSystem* system = WindowSystem()) system->SetMouseCapture(window, false);
}

// ---- activation and modal blocking

void KControl::Activate() {
    KControl* window = window_ ? window_ : this;
    if (!window->HasNativeWindow()) return;
    KWindowSystem* system = WindowSystem();
    if (!system) return;
    if (ownerWindow_) {
        KInputEvent deactivated;
        deactivated.target = ownerWindow_;
        deactivated.code = kInputActivation;
        deactivated.extra1 = 0;
        deactivated.extra2 = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this));
        ownerWindow_->DispatchEvent(deactivated);
        ownerWindow_->EndHover();
    }
    EndHover();
    KControl* modal = module_ ? module_->GetModalWindow() : nullptr;
    if (modal && modal != this) {
        system->ActivateWindow(modal);
        return;
    }
    if (!modal) {
        const KControl* start = this;
        while (start && !start->IsShownWithResult()) start = start->ownerWindow_;
        if (!start) start = this;
        KControl* inner = nullptr;
        for (KControl* w = start->FindOpenOwnedWindow(); w; w = w->FindOpenOwnedWindow()) inner = w;
        if (inner && inner != this) {
            system->ActivateWindow(inner);
            return;
        }
    }
    system->ActivateWindow(window);
    KInputEvent notice;
    notice.target = window;
    notice.code = kInputWindowEnded;
    notice.extra1 = 0;
    notice.extra2 = 1;
    OnEvent(notice);
    SetStateBit(1, 3, true);
}

bool KControl::IsInputAllowed() const {
    KControl* modal = module_ ? module_->GetModalWindow() : nullptr;
    if (modal) return modal == this;
    const KControl* start = this;
    while (start && !start->IsShownWithResult()) start = start->ownerWindow_;
    if (!start) start = this;
    const KControl* inner = nullptr;
    for (const KControl* w = start->FindOpenOwnedWindow(); w; w = w->FindOpenOwnedWindow()) inner = w;
    return !inner || inner == this;
}

// ---- cursor

int32_t KControl::GetCursorAt(KPoint point, KCursorImage*& bitmap) {
    if (IsTopLevel()) {
        const uint8_t code = HitTestResizeBorder(point);
        if (code == 0) return 0;
        const bool horizontal = code & 3;
        const bool vertical = code & 12;
        return horizontal && vertical ? 10 : vertical ? 11 : 12;
    }
    if (StateBit(7, 5)) return 4;
    if (StateBit(5, 2) && parent_)
        return parent_->GetCursorAt(KPoint{point.x + windowPosition_.x - parent_->windowPosition_.x,
                                           point.y + windowPosition_.y - parent_->windowPosition_.y},
                                    bitmap);
    return 0;
}

void KControl::UpdateCursor(KPoint point) {
    KControl* window = window_ ? window_ : this;
    if (!window->HasNativeWindow()) return;
    KWindowSystem* system = WindowSystem();
    KWindows* windows = KWindows::Get();
    if (!system || !windows) return;
    KCursorImage* bitmap = nullptr;
    int32_t id = 0;
    if (windows->GetDragSource()) {
        id = CanAcceptDrop(windows->GetDragSource(), windows->GetDragData(), point) ? 14 : 15;
    } else if (windows->GetForcedCursor() != -1) {
        id = windows->GetForcedCursor();
    } else if (window->IsActiveWindow() || (!GpuSettings().enablePluginKeyboardInput && window->StateBit(8, 6))) {
        id = -1;
        for (KControl* s = this; s;) {
            const KPoint local{point.x + windowPosition_.x - s->windowPosition_.x,
                               point.y + windowPosition_.y - s->windowPosition_.y};
            id = s->GetCursorAt(local, bitmap);
            if (id != -1 || bitmap) break;
            s = s->FindNextSiblingAt(KPoint{point.x + windowPosition_.x, point.y + windowPosition_.y}, true);
        }
        if (id == -1) id = 0;
    }
    if (!bitmap)
        if (KStyleInterface* style = GetWindowStyle())
            bitmap = style->MapCursor(static_cast<uint32_t>(id), this, GetPaintState());
    system->SetMouseCursor(window, bitmap, static_cast<uint32_t>(id));
}

void KControl::UpdateCursorUnderMouse() {
    KControl* window = window_ ? window_ : this;
    if (!window->HasNativeWindow()) return;
    const KPoint point = GetWindowMousePosition();
    const KPoint local{point.x - windowPosition_.x, point.y - windowPosition_.y};
    if (visibleRect_.Contains(local)) {
        KControl* at = FindDeepestChildAt(point, true);
        at->UpdateCursor(KPoint{point.x - at->windowPosition_.x, point.y - at->windowPosition_.y});
        return;
    }
    const uint8_t code = window->resizeBorderCode_;
    if (code == 0) return;
    const bool vertical = code & 12;
    const bool horizontal = code & 3;
    const uint32_t id = vertical && horizontal ? 10 : vertical ? 11 : 12;
    KCursorImage* bitmap = nullptr;
    if (KStyleInterface* style = GetWindowStyle()) bitmap = style->MapCursor(id, this, GetPaintState());
    if (KWindowSystem* system = WindowSystem()) system->SetMouseCursor(window, bitmap, id);
}

// ---- drag and drop between controls

void KControl::StartDragDrop(const KString& dragData) {
    KGuardedVoid("KControl::StartDragDrop", [&] {
        KWindows* windows = KWindows::Get();
        if (!windows) return;
        windows->SetDragSource(this, dragData);
        ClearCaptureUpwards();
    });
}

void KControl::FinishDragDrop(KInputEvent& event) {
    KGuardedVoid("KControl::FinishDragDrop", [&] {
        KWindows* windows = KWindows::Get();
        if (!windows) return;
        KControl* source = windows->GetDragSource();
        const KString data = windows->GetDragData();
        windows->SetDragSource(nullptr, KString());
        if (source) {
            const KPoint local{event.x - windowPosition_.x, event.y - windowPosition_.y};
            const bool accepted = AcceptDrop(source, data, local);
            source->OnDragDropFinished(this, data, local, accepted);
            source->SetStateBit(7, 2, false);
            source->ClearCaptureUpwards();
            source->Invalidate();
        }
        SetStateBit(7, 2, false);
        ClearCaptureUpwards();
    });
}

bool KControl::CanAcceptDrop(KControl* source, const KString& dragData, KPoint point) {
    if (!parent_) return false;
    return parent_->CanAcceptDrop(source, dragData,
                                  KPoint{point.x + windowPosition_.x - parent_->windowPosition_.x,
                                         point.y + windowPosition_.y - parent_->windowPosition_.y});
}

bool KControl::AcceptDrop(KControl* source, const KString& dragData, KPoint point) {
    if (!parent_) return false;
    return parent_->AcceptDrop(source, dragData,
                               KPoint{point.x + windowPosition_.x - parent_->windowPosition_.x,
                                      point.y + windowPosition_.y - parent_->windowPosition_.y});
}

// ---- files dropped from the system

bool KControl::DispatchDroppedFiles(const std::vector<KString>& paths) {
    return KGuarded("KControl::DispatchDroppedFiles", false, [&] {
        if (!IsInputAllowed()) return false;
        const KPoint point = GetWindowMousePosition();
        KControl* window = window_ ? window_ : this;
        for (KControl* c = FindDeepestChildAt(point, true); c; c = c->parent_) {
            if (c->AcceptsDroppedFiles()) return c->AcceptFiles(paths) != 0;
            if (c == window) break;
        }
        return false;
    });
}

int32_t KControl::AcceptFiles(const std::vector<KString>& paths) { return parent_ ? parent_->AcceptFiles(paths) : 0; }

// ---- mouse position and keys

uint8_t KControl::GetModifierKeys() const {
    const KControl* window = window_ ? window_ : this;
    KWindowSystem* system = WindowSystem();
    return system && window->HasNativeWindow() ? system->GetModifierKeys() : 0;
}

KPoint KControl::GetWindowMousePosition() const {
    KControl* window = window_ ? window_ : const_cast<KControl*>(this);
    KWindowSystem* system = WindowSystem();
    return system && window->HasNativeWindow() ? system->GetWindowMousePosition(window) : KPoint{};
}

KPoint KControl::GetMousePosition() const {
    const KPoint point = GetWindowMousePosition();
    return KPoint{point.x - windowPosition_.x, point.y - windowPosition_.y};
}

KPoint KControl::GetScreenMousePosition() const {
    const KControl* window = window_ ? window_ : this;
    KWindowSystem* system = WindowSystem();
    return system && window->HasNativeWindow() ? system->GetScreenMousePosition() : KPoint{};
}

KPoint KControl::SetMousePosition(KPoint point, KPoint fallback, bool keep) {
    KControl* window = window_ ? window_ : this;
    KWindowSystem* system = WindowSystem();
    if (keep || GpuSettings().tabletMode || !window->HasNativeWindow() || !system) return fallback;
    if (!system->SetWindowMousePosition(window, KPoint{point.x + windowPosition_.x, point.y + windowPosition_.y}))
        return fallback;
    return point;
}

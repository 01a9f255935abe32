// Top-level windows: a control made its own window gets a native window
// from the window system, an owner, a place inside a monitor's work area,
// and a life of showing (plain, modal, non-modal), ending with a result,
// closing and destroying. Owned windows follow their owner.
#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/KWindowPainter.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"

#include <algorithm>

namespace {

using kcontrol::WindowSystem;

}  // namespace

void KControl::TakeWindowRole() {
    window_ = this;
    SetStateBit(9, 6, true);
    if (StateBit(9, 5)) {
        SetStateBit(9, 3, true);
        SetStateBit(9, 4, true);
    }
    SetStateBit(1, 1, false);
    SetStateBit(1, 2, false);
    if (controlType_ != 0 && controlType_ != 1 && controlType_ != 23) controlType_ = 2;
    if (captionType_ == 0) captionType_ = 3;
}

void KControl::CreateWindow(KControl* owner, const KString& caption, bool appWindow, KPoint position, KSize size,
                            bool embedded) {
    if (owner) {
        KControl* ownerWindow = owner->window_ ? owner->window_ : owner;
        if (ownerWindow->HasNativeWindow() && !ownerWindow->IsGuiRoot() && ownerWindow->style_)
            SetStyle(ownerWindow->style_);
    }
    TakeWindowRole();
    if (position.x > 0 || position.y > 0) {
        position_ = position;
        if (size.width >= 2) {
            KStyleInterface* painter = GetWindowStyle();
            width_ = std::max(painter->ToPixelsX(size.width), 1);
            height_ = std::max(painter->ToPixelsY(size.height), 1);
        }
    }
    caption_ = caption;
    EnsureNativeWindow(appWindow, embedded);
    SetOwner(owner);
}

bool KControl::EnsureNativeWindow(bool appWindow, bool embedded) {
    if (HasNativeWindow()) return false;
    TakeWindowRole();
    width_ = std::max(width_, 16);
    height_ = std::max(height_, 16);
    KWindows* windows = KWindows::Get();
    if (windows && windows->GetSizeGrid() > 1) {
        const int32_t grid = windows->GetSizeGrid();
        width_ = (width_ + grid - 1) / grid * grid;
        height_ = (height_ + grid - 1) / grid * grid;
    }
    KWindowSystem* system = WindowSystem();
    // A window the system could not make stays a plain control: the caller
    // (and a host asking for an editor) sees that it has none.
    if (!system || !system->CreateNativeWindow(this, caption_, appWindow, position_, KPoint{width_, height_}, embedded))
        return false;
    SetStateBit(8, 6, embedded);
    if (!painter_) painter_ = std::make_unique<KWindowPainter>();
    SetStateBit(0, 7, true);
    SetStateBit(0, 3, false);
    if (windows) windows->AddWindow(this);
    return true;
}

void KControl::SetOwner(KControl* owner) {
    KControl* next = owner ? (owner->window_ ? owner->window_ : owner) : nullptr;
    if (next && next->IsGuiRoot()) next = nullptr;
    if (next == ownerWindow_) return;
    if (ownerWindow_) std::erase(ownerWindow_->ownedWindows_, this);
    ownerWindow_ = next;
    KWindows* windows = KWindows::Get();
    if (next && windows && windows->ContainsWindow(next)) next->ownedWindows_.push_back(this);
    AdoptStyle(next);
    if (HasNativeWindow())
        if (KWindowSystem* system = WindowSystem()) system->SetOwnerWindow(this, next, StateBit(10, 2));
}

void KControl::SetHostWindow(uint64_t host) {
    if (HasNativeWindow())
        if (KWindowSystem* system = WindowSystem()) system->SetHostWindow(this, host);
    SetStateBit(9, 0, host != 0);
}

void KControl::DestroyWindow() {
    if (!HasNativeWindow()) return;
    SetStateBit(0, 7, false);
    if (KWindows* windows = KWindows::Get()) windows->RemoveWindow(this);
    if (ownerWindow_) std::erase(ownerWindow_->ownedWindows_, this);
    if (KWindowSystem* system = WindowSystem()) system->DestroyNativeWindow(this);
}

int32_t KControl::ShowWindow() {
    if (!HasNativeWindow()) return 0;
    KWindowSystem* system = WindowSystem();
    if (!system) return 0;
    SetStateBit(9, 2, true);
    SetStateBit(0, 3, true);
    {
        const bool laidOut = IsWindowLaidOut();
        SetStateBit(0, 5, false);
        const KRect native = system->GetWindowRect(this);
        if (!native.IsEmpty() && !IsEmbedded()) position_ = KPoint{native.left, native.top};
        SetStateBit(0, 5, laidOut);
    }
    RecalculateLayout();
    if (!focusedControl_) {
        KControl* start = tabPrevious_ ? tabPrevious_->tabNext_ : nullptr;
        if (start) {
            KControl* c = start;
            do {
                if (c->IsFocusable()) {
                    c->SetFocus();
                    break;
                }
                c = c->tabNext_;
            } while (c && c != start);
            if (!focusedControl_ && c == start) start->SetFocus();
        }
    }
    system->ShowNativeWindow(this);
    const std::vector<KControl*> owned = ownedWindows_;
    for (KControl* w : owned)
        if (w->StateBit(9, 2)) w->ShowWindow();
    Activate();
    return 1;
}

int32_t KControl::ShowModal() {
    if (!HasNativeWindow()) return 2;
    KWindowSystem* system = WindowSystem();
    if (!system) return 2;
    struct ModalRestore {
        KWindowsModule* module;
        KControl* saved;
        ~ModalRestore() {
            if (module) module->SetModalWindow(saved);
        }
    } restore{module_, module_ ? module_->GetModalWindow() : nullptr};
    if (module_) module_->SetModalWindow(nullptr);
    SetStateBit(1, 2, true);
    SetStateBit(8, 7, false);
    endResult_ = 0;
    const bool closesOnDeactivation = StateBit(10, 3);
    SetStateBit(10, 3, false);
    ShowWindow();
    SetStateBit(10, 3, closesOnDeactivation);
    system->RunModalLoop(this);
    SetStateBit(9, 2, false);
    SetStateBit(1, 2, false);
    OnCloseWindow();
    if (ownerWindow_) {
        ownerWindow_->endResult_ = 0;
        ownerWindow_->Activate();
    }
    return endResult_;
}

int32_t KControl::ShowNonModal() {
    SetStateBit(1, 2, true);
    SetStateBit(8, 7, true);
    endResult_ = 0;
    const bool closesOnDeactivation = StateBit(10, 3);
    SetStateBit(10, 3, false);
    const int32_t result = ShowWindow();
    SetStateBit(10, 3, closesOnDeactivation);
    return result;
}

void KControl::EndModal(int32_t result) {
    if (!HasNativeWindow()) return;
    KWindowSystem* system = WindowSystem();
    if (IsShownWithResult() && !IsShownNonModal()) {
        if (system) system->EndModalLoop(this, result);
        return;
    }
    endResult_ = result;
    CloseWindow();
}

void KControl::Close() {
    const std::vector<KControl*> owned = ownedWindows_;
    for (KControl* w : owned) w->Close();
    KWindowSystem* system = WindowSystem();
    if (IsShownWithResult() && !IsShownNonModal()) {
        if (HasNativeWindow() && system) system->EndModalLoop(this, 2);
    } else if (IsShownWithResult()) {
        if (HasNativeWindow()) {
            endResult_ = 2;
            CloseWindow();
        }
    } else {
        CloseWindow();
    }
}

void KControl::CloseWindow() {
    const std::vector<KControl*> owned = ownedWindows_;
    for (KControl* w : owned) w->CloseWindow();
    if (!IsVisible()) return;
    OnCloseWindow();
    SetStateBit(9, 2, false);
    if (ownerWindow_) ownerWindow_->Activate();
    KWindows* windows = KWindows::Get();
    KWindowSystem* system = WindowSystem();
    if (windows && system && windows->HasOwnMessageLoop()) {
        bool anyVisible = false;
        for (KControl* w : windows->Windows()) anyVisible = anyVisible || system->IsWindowVisible(w);
        if (!anyVisible) system->QuitMessageLoop();
    }
    FireCloseEvent();
}

void KControl::OnCloseWindow() {
    if (!HasNativeWindow()) return;
    SetStateBit(1, 2, false);
    if (IsTopLevel() && StateBit(10, 6) && !(StateBit(10, 7) && endResult_ >= 2)) SaveWindowStateFile();
    const std::vector<KControl*> owned = ownedWindows_;
    for (KControl* w : owned) w->OnCloseWindow();
    ClearCaptureUpwards();
    if (KWindowSystem* system = WindowSystem()) system->HideNativeWindow(this);
    const bool wasVisible = IsVisible();
    SetStateBit(0, 3, false);
    if (wasVisible) NotifyHidden();
}

void KControl::FireCloseEvent() {
    KControlEventArgs args{nullptr, this};
    CloseEvent.Post(&GetMainEventQueue(), args);
}

namespace {
constexpr const char* kCloseQuestion = "Are you sure you want to close the application?";
}  // namespace

bool KControl::QueryClose() {
    if (!StateBit(7, 7)) return true;
    return AskQuestion(this, KTextLabel(KString::FromLatin1(kCloseQuestion), 24), true);
}

void KControl::CloseWhenAgreed() {
    // Inside a host's call the question cannot wait for its answer: it is
    // asked non-modally and a "Yes" closes the window (not when the window
    // went meanwhile).
    if (StateBit(7, 7) && KWindows::IsInsideHostCall() && !KMessageBox::HasResponder()) {
        AskQuestionThen(this, KTextLabel(KString::FromLatin1(kCloseQuestion), 24), true, [this] { Close(); });
        return;
    }
    if (QueryClose()) Close();
}

KControl* KControl::FindOpenOwnedWindow() const {
    for (KControl* w : ownedWindows_) {
        const KSize size = w->GetEffectiveSize();
        if (w->IsShownWithResult() && size.width > 0 && size.height > 0 && w->IsVisibleInTree()) return w;
        if (KControl* inner = w->FindOpenOwnedWindow()) return inner;
    }
    return nullptr;
}

bool KControl::IsWindowVisible() const {
    KWindowSystem* system = WindowSystem();
    return HasNativeWindow() && system && system->IsWindowVisible(const_cast<KControl*>(this));
}

void KControl::SetWindowPositionClamped(KPoint point) {
    KWindowSystem* system = WindowSystem();
    const KSize size = GetEffectiveSize();
    KPoint at = point;
    if (system) {
        const KRect area = system->GetWorkAreaAt(&point);
        if (at.x + size.width - 1 > area.right) at.x -= at.x + size.width - 1 - area.right;
        if (at.y + size.height - 1 > area.bottom) at.y -= at.y + size.height - 1 - area.bottom;
        at.x = std::max(at.x, area.left);
        at.y = std::max(at.y, area.top);
    }
    position_ = at;
    if (HasNativeWindow() && system) system->SetWindowPosition(this, at);
}

void KControl::PlaceNear(KControl* anchor, bool below) {
    SetStateBit(10, 0, false);
    SetStateBit(11, 0, false);
    UpdateMinimalSize();
    SetStateBit(3, 2, true);
    KWindowSystem* system = WindowSystem();
    if (!system || !anchor) return;
    KControl* anchorWindow = anchor->window_ ? anchor->window_ : anchor;
    KPoint at;
    if (anchorWindow->HasNativeWindow()) {
        const KPoint screen = system->GetScreenMousePosition();
        const KPoint inWindow = system->GetWindowMousePosition(anchorWindow);
        at = KPoint{screen.x - inWindow.x + anchor->windowPosition_.x,
                    screen.y - inWindow.y + anchor->windowPosition_.y};
    }
    const KRect area =
        anchorWindow->HasNativeWindow() ? system->GetWorkAreaOfWindow(anchorWindow) : system->GetWorkAreaAt(nullptr);
    const KSize anchorSize = anchor->GetEffectiveSize();
    const KSize size = GetEffectiveSize();
    int32_t top = below ? at.y + anchorSize.height : at.y;
    if (top + size.height > area.bottom) top = area.bottom - size.height;
    top = std::max(top, area.top);
    int32_t x = at.x + anchorSize.width / 2 - size.width / 2;
    if (x + size.width > area.right) x -= x + size.width - area.right;
    x = std::max(x, area.left);
    position_ = KPoint{x, top};
    const KRect placed = KRect{x, top, x + size.width, top + size.height}.Intersected(area);
    SetSize(std::max<int32_t>(static_cast<int32_t>(placed.Width()), minWidth_),
            std::max<int32_t>(static_cast<int32_t>(placed.Height()), minHeight_));
    UpdateNativeWindowRect();
}

void KControl::ApplyCollapsedSize(bool resize) {
    const KSize before = GetEffectiveSize();
    if (StateBit(3, 6)) width_ = height_ = 0;
    SetStateBit(3, 2, false);
    const bool laidOut = IsWindowLaidOut();
    SetStateBit(0, 5, false);
    UpdateMinimalSize();
    SetStateBit(0, 5, laidOut);
    if (resize) {
        const KSize after = GetEffectiveSize();
        SetSize(std::max(before.width, after.width), std::max(before.height, after.height));
    }
}

void KControl::RepaintNow() {
    Invalidate();
    KControl* window = window_ ? window_ : this;
    if (window->IsWindowLaidOut() && window->HasNativeWindow()) window->UpdateNow();
}

void KControl::OnNativeResize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    visibleRect_ = KRect{0, 0, width - 1, height - 1};
    if (IsWindowLaidOut()) UpdateTreeRectangles();
}

// ---- caption actions

void KControl::OnCollapseButton() { SetCollapsed(!IsCollapsed()); }

bool KControl::CanMinimize() const {
    for (const KControl* w = this; w; w = w->IsShownWithResult() ? w->ownerWindow_ : nullptr) {
        if (w->IsEmbedded()) return false;
        if (!w->IsShownWithResult()) break;
    }
    return true;
}

void KControl::OnMinimizeButton() {
    if (!CanMinimize()) return;
    KWindowSystem* system = WindowSystem();
    if (!system) return;
    for (KControl* w = this; w;) {
        system->SetMouseCapture(w, false);
        system->MinimizeWindow(w);
        w = w->IsShownWithResult() ? w->ownerWindow_ : nullptr;
    }
    resizeBorderCode_ = 0;
    SetStateBit(9, 1, false);
}

void KControl::OnMaximizeButton() {
    KWindowSystem* system = WindowSystem();
    if (system && HasNativeWindow() && system->IsWindowMaximized(this))
        Restore();
    else
        Maximize();
}

void KControl::Maximize() {
    KWindowSystem* system = WindowSystem();
    if (!HasNativeWindow() || !system || !(IsResizableHorizontally() || IsResizableVertically())) return;
    system->SetMouseCapture(this, false);
    system->MaximizeWindow(this);
    resizeBorderCode_ = 0;
    SetStateBit(9, 1, false);
}

void KControl::Restore() {
    KWindowSystem* system = WindowSystem();
    if (!HasNativeWindow() || !system || !(IsResizableHorizontally() || IsResizableVertically())) return;
    system->SetMouseCapture(this, false);
    system->RestoreWindow(this);
    resizeBorderCode_ = 0;
    SetStateBit(9, 1, false);
}

void KControl::OnCloseButton() { CloseWhenAgreed(); }

bool KControl::IsMaximized() const {
    KWindowSystem* system = WindowSystem();
    return HasNativeWindow() && system && system->IsWindowMaximized(const_cast<KControl*>(this));
}

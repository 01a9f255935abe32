#include "gui/controls/standard/KEditorWindow.h"

#include "core/errors/KException.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"

#include <algorithm>

namespace {

using kcontrol::RootOf;

KControl* OwnerWindowOf(KControl* owner) {
    if (!owner || owner->IsGuiRoot()) return nullptr;
    return owner->GetWindow() ? owner->GetWindow() : owner;
}

}  // namespace

KEditorWindow::KEditorWindow(KControl* owner, const KString& name) : KControl(RootOf(owner), name) {
    CreateWindow(OwnerWindowOf(owner), KString(), true, KPoint{0, 0}, KSize{1, 1}, false);
    SetStateBit(10, 1, true);
    SetStateBit(10, 3, true);
    SetStateBit(10, 0, false);
    SetStateBit(10, 6, false);
    SetStateBit(9, 7, false);
    SetCaptionType(0);
    if (IsWindowLaidOut()) RecalculateLayout();
    SetControlType(kControlTypeMenu);
}

KEditorWindow::~KEditorWindow() = default;

int32_t KEditorWindow::PopupAtMouse() {
    UpdateMinimalSize();
    const KPoint mouse = GetScreenMousePosition();
    SetWindowPositionClamped(mouse);
    return ShowModal();
}

void KDetachedControl::Detach(KControl* c, KControl* o, const KString& caption) {
    if (!c) return;
    try {
        parent_ = c->GetParent();
        captionType_ = c->GetCaptionType();
        controlType_ = c->GetControlType();
        layout_ = c->GetOwningLayout();
        layoutIndex_ = layout_ ? layout_->IndexOf(c) : -1;
        wasVisible_ = c->IsVisible();
        wasClient_ = parent_ && parent_->GetClientControl() == c;
        if (wasClient_) parent_->SetClientControl(nullptr);
        KControl* formerWindow = parent_ ? parent_->GetWindow() : nullptr;
        c->SetParent(nullptr);
        c->SetStateBit(0, 3, true);
        KControl* ownerWindow = o && !o->IsGuiRoot() ? (o->GetWindow() ? o->GetWindow() : o) : nullptr;
        c->CreateWindow(ownerWindow, caption.IsEmpty() ? c->GetCaption() : caption, true, KPoint{0, 0}, KSize{1, 1},
                        false);
        if (formerWindow) formerWindow->ClearHoverAndFocus();
        c->ClearHoverAndFocus();
        if (rectSaved_) {
            c->SetPosition(KPoint{rect_.left, rect_.top});
            c->SetSize(static_cast<int32_t>(rect_.Width()), static_cast<int32_t>(rect_.Height()));
            c->UpdateNativeWindowRect();
        }
        c->RecalculateLayout();
        c->SetStateBit(6, 7, true);
        c->SetStateBit(11, 3, false);
        c->ShowWindow();
        control_ = c;
        if (formerWindow) formerWindow->RecalculateLayout();
    } catch (const KException&) {}
}

void KDetachedControl::Reattach() {
    if (!control_) return;
    KControl* c = control_;
    try {
        const KPoint at = c->GetPosition();
        const KSize size{c->GetWidth(), c->GetHeight()};
        rect_ = KRect{at.x, at.y, at.x + size.width - 1, at.y + size.height - 1};
        rectSaved_ = true;
        c->OnCloseWindow();
        c->DestroyWindow();
        KControl* formerWindow = parent_ ? parent_->GetWindow() : nullptr;
        if (formerWindow) formerWindow->ClearHoverAndFocus();
        c->ClearHoverAndFocus();
        c->SetParent(parent_);
        c->SetCaptionType(captionType_);
        c->SetControlType(controlType_);
        c->SetStateBit(6, 7, false);
        if (layout_) {
            layout_->AddControl(c);
            layout_->MoveItem(c, layoutIndex_ < 0 ? static_cast<int32_t>(layout_->Items().size()) : layoutIndex_);
        } else if (wasClient_ && parent_) {
            parent_->SetClientControl(c);
        }
        c->SetStateBit(0, 3, wasVisible_);
        if (formerWindow) {
            formerWindow->SetStateBit(3, 2, false);
            formerWindow->RecalculateLayout();
        }
    } catch (const KException&) {}
    control_ = nullptr;
    parent_ = nullptr;
}

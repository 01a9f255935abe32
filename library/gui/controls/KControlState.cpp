// Visible, enabled and collapsed state, captions, attached items and the way
// a control reaches its window's style. A change that affects geometry is
// refreshed only while the window is laid out: a window lays itself out
// again, a shown child repaints and re-places its subtree.
#include "gui/controls/KControl.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/KWindowPainter.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"

#include <algorithm>

namespace {

using kcontrol::WindowSystem;

bool EffectivelyShown(const KControl* control) {
    const KSize size = control->GetEffectiveSize();
    return size.width > 0 && size.height > 0 && control->IsVisibleInTree();
}

}  // namespace

bool KControl::SetVisible(bool visible) {
    if (IsVisible() == visible) return false;
    if (visible && !StateBit(0, 2)) return false;
    const bool wasShown = EffectivelyShown(this);
    SetStateBit(0, 3, visible);
    if (attachedLabel_) attachedLabel_->SetVisible(visible);
    if (!visible && wasShown) NotifyHidden();
    KControl* window = window_ ? window_ : this;
    if (!window->IsWindowLaidOut()) return true;
    if (!visible) MoveFocusOffPath();
    if (parent_) {
        if (!EffectivelyShown(parent_)) return true;
        if (IsClientControl())
            parent_->RefreshLayout();
        else
            parent_->RefreshLayout();
    } else {
        Invalidate();
    }
    return true;
}

void KControl::MoveFocusOffPath() {
    KControl* window = window_ ? window_ : this;
    KControl* focused = window->focusedControl_;
    if (!focused) return;
    // The focus lies on this control's path when every step from here up to
    // the window is its parent's focus-path link.
    bool onPath = focused == this && window == this ? true : false;
    if (!onPath) {
        const KControl* c = this;
        onPath = true;
        for (; c != window; c = c->parent_) {
            if (!c->parent_ || c->parent_->focusPath_ != c) {
                onPath = false;
                break;
            }
        }
    }
    if (!onPath) return;
    for (KControl* c = focused->tabNext_; c && c != focused; c = c->tabNext_) {
        if (c->IsFocusable()) {
            c->SetFocus();
            return;
        }
    }
    SetFocus();
}

void KControl::SetEnabled(bool enabled) {
    if (IsEnabled() == enabled) return;
    SetStateBit(0, 1, enabled);
    Invalidate();
    if (attachedLabel_) attachedLabel_->SetEnabled(enabled);
    if (!enabled) MoveFocusOffPath();
}

void KControl::SetEnablesSubControls(bool on) {
    if (EnablesSubControls() == on) return;
    SetStateBit(8, 1, on);
    Invalidate();
    InvalidateLayout();
}

void EnableControls(const std::vector<KControl*>& controls, bool enabled) {
    for (KControl* control : controls)
        if (control) control->SetEnabled(enabled);
}

bool KControl::IsVisibleInTree() const {
    for (const KControl* c = this; c; c = c->parent_) {
        if (!c->IsVisible()) return false;
        if (c->IsTopLevel()) break;
    }
    return true;
}

bool KControl::IsEnabledInTree() const {
    for (const KControl* c = this; c; c = c->parent_) {
        if (!c->IsEnabled()) return false;
        if (!c->parent_ || c->IsTopLevel()) return true;
        if (!(c->IsPartOfParent() || c->parent_->StateBit(8, 1) || c->StateBit(8, 2))) return false;
    }
    return true;
}

void KControl::ApplyCollapsedValue(KCollapsedState& r, bool early) {
    if (r.inUse != nullptr && r.inUse != &r) {
        // A shared state.
        collapsed_.stateSet = 1;
        if (collapsed_.inUse == r.inUse && early) return;
        collapsed_.inUse = r.inUse;
    } else if (r.stateSet) {
        collapsed_.stateSet = 1;
        if (collapsed_.inUse->collapsed == r.collapsed && early) return;
        collapsed_.inUse->collapsed = r.collapsed;
    } else {
        if (collapsed_.inUse == &collapsed_ && early) return;
        collapsed_.inUse = &collapsed_;
    }
}

void KControl::SetCollapsedState(KCollapsedState& r) {
    const KCollapsedState* before = collapsed_.inUse;
    const uint8_t beforeValue = collapsed_.inUse->collapsed;
    ApplyCollapsedValue(r, true);
    if (collapsed_.inUse == before && collapsed_.inUse->collapsed == beforeValue) return;
    OnCollapsedChanged(r);
    for (KControl* c = collapseRing_; c && c != this; c = c->collapseRing_) c->ApplyCollapsedValue(r, false);
    KControl* window = window_ ? window_ : this;
    if (!window->IsWindowLaidOut()) return;
    if (!parent_) {
        SetStateBit(3, 2, false);
        RefreshLayout();
        if (HasNativeWindow()) UpdateNativeWindowRect();
        return;
    }
    const KSize before2 = window->GetEffectiveSize();
    const bool nowCollapsed = IsCollapsed();
    if (nowCollapsed && StateBit(1, 6)) {
        if (KStyleInterface* painter = GetWindowStyle()) painter->OnCollapsedChanged(window);
        window->SetStateBit(11, 1, false);
    }
    if (nowCollapsed && (StateBit(1, 7) || StateBit(2, 0))) {
        KSize size{window->width_, window->height_};
        if (StateBit(1, 7)) size.width -= std::max(width_ - collapsedSize_.width, 0);
        if (StateBit(2, 0)) size.height -= std::max(height_ - collapsedSize_.height, 0);
        window->SetSize(size.width, size.height);
    }
    window->SetStateBit(3, 2, false);
    window->RefreshLayout();
    if (!nowCollapsed) {
        const KSize after = window->GetEffectiveSize();
        SetStateBit(1, 7, after.width > before2.width);
        SetStateBit(2, 0, after.height > before2.height);
    }
}

void KControl::SetCollapsed(bool collapsed) {
    KCollapsedState request;
    request.collapsed = collapsed ? 1 : 0;
    request.inUse = &request;
    request.stateSet = 1;
    SetCollapsedState(request);
}

void KControl::ShareCollapsedStateWith(KControl* other) {
    if (!other || other == this) return;
    other->collapsed_.inUse = collapsed_.inUse;
    // Insert other into this control's ring.
    KControl* next = collapseRing_ ? collapseRing_ : this;
    other->collapseRing_ = next;
    collapseRing_ = other;
}

void KControl::Reset() {
    KCollapsedState own;
    own.inUse = &own;
    own.stateSet = 1;
    ApplyCollapsedValue(own, false);
    collapsed_.inUse = &collapsed_;
    collapsed_.collapsed = 0;
    SetEnabled(true);
    SetStateBit(8, 1, true);
    SetStateBit(10, 3, false);
    SetStateBit(10, 6, false);
    for (KControl* child : children_) child->Reset();
}

void KControl::SetCaption(const KString& caption, int32_t type) {
    captionObject_.reset();
    if (type == captionType_ && caption.CompareNoCase(0, caption_) == 0 && caption.Length() == caption_.Length())
        return;
    caption_ = caption;
    captionType_ = type;
    if (IsTopLevel() && HasNativeWindow())
        if (KWindowSystem* system = WindowSystem()) system->UpdateWindowTitle(this);
    RefreshLayout();
}

void KControl::SetCaptionType(int32_t type) {
    captionType_ = type;
    RefreshLayout();
}

KTextLabel KControl::GetCaptionObject() const {
    if (captionObject_) return *captionObject_;
    return KTextLabel(caption_, 24u | 0x10u);
}

void KControl::AttachItem(std::unique_ptr<KControlItem> item) {
    if (!item) return;
    item->owner = this;
    if (!item->hasColour) item->colour = colorize_;
    items_.push_back(std::move(item));
}

// ---- style

KStyle* KControl::GetStyle() const {
    const KControl* window = window_ ? window_ : this;
    if (window->style_) return window->style_;
    if (module_ && module_->GetStyle()) return module_->GetStyle();
    return &NeutralStyle();
}

KStyleInterface* KControl::GetWindowStyle() const {
    KControl* window = window_ ? window_ : const_cast<KControl*>(this);
    return StyleInterfaceOf(GetStyle())->GetWindowStyle(window);
}

void KControl::SetStyle(KStyle* style) {
    if (!style) return;
    KControl* window = window_ ? window_ : this;
    KStyleInterface* look = StyleInterfaceOf(style);
    if (StyleInterfaceOf(GetStyle())->GetWindowStyle(window) == look->GetWindowStyle(window) && GetStyle() == style)
        return;
    ReleaseStyleData();
    style_ = style;
    look->GetWindowStyle(window);
    if (StateBit(3, 6)) width_ = height_ = 0;
    SetStateBit(3, 2, false);
    if (!window->IsWindowLaidOut())
        UpdateMinimalSize();
    else
        RefreshLayout();
}

void KControl::AdoptStyle(KControl* other) {
    if (!other) return;
    KStyle* theirs = other->GetStyle();
    if (theirs == GetStyle()) return;
    SetStyle(theirs);
}

void KControl::ReleaseStyleData() {
    if (!StateBit(2, 5)) return;
    SetStateBit(2, 5, false);
    KControl* window = window_ ? window_ : this;
    if (window->painter_) window->painter_->ForgetControl(this);
    if (KStyleInterface* painter = GetWindowStyle()) painter->ReleaseControl(this);
    for (KControl* child : children_) child->ReleaseStyleData();
}

void KControl::ResetForStyleChange() {
    if (hoveredChild_) hoveredChild_->EndHover();
    EndHover();
    focusedControl_ = focusPath_ = nullptr;
    if (KWindowSystem* system = WindowSystem()) system->ReleaseControl(this);
    ReleaseStyleData();
    ResetClientSizes();
    SetStateBit(3, 2, false);
}

KFont* KControl::GetFont() const {
    return GetWindowStyle()->GetFont(fontIndex_, const_cast<KControl*>(this), GetPaintState());
}

uint32_t KControl::GetStyleColor(int32_t index) const {
    return GetWindowStyle()->GetColor(index, this, GetPaintState()).argb;
}

int32_t KControl::GetInheritedControlType() const {
    for (const KControl* c = parent_; c; c = c->parent_) {
        switch (c->controlType_) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 17:
        case 23: return c->controlType_;
        default: break;
        }
    }
    return 2;
}

uint8_t KControl::GetPaintState() const {
    uint8_t state = 0;
    if (IsEnabledInTree()) state |= 1;
    if (IsHovered() && StateBit(5, 4)) state |= 4;
    if (HasFocus()) state |= 2;
    if (StateBit(5, 5) && StateBit(7, 2)) state |= 8;
    return state;
}

void KControl::NotifyHidden() {
    KControl* window = window_ ? window_ : this;
    if (window->painter_) window->painter_->OnControlHidden(this);
    KInputEvent event;
    event.target = this;
    event.code = kInputHidden;
    DispatchEvent(event);
    for (KControl* child : children_)
        if (child->IsVisible()) child->NotifyHidden();
}

void KControl::RescaleForDpi(double oldScale, double newScale) {
    if (oldScale <= 0.0) return;
    if (hoveredChild_) hoveredChild_->EndHover();
    focusedControl_ = focusPath_ = nullptr;
    ReleaseStyleData();
    KWindowSystem* system = WindowSystem();
    if (HasNativeWindow() && system && !IsEmbedded()) {
        const KRect native = system->GetWindowRect(this);
        if (!native.IsEmpty()) position_ = KPoint{native.left, native.top};
    }
    const KSize before = GetEffectiveSize();
    const double factor = newScale / oldScale;
    const KSize after{static_cast<int32_t>(before.width * factor), static_cast<int32_t>(before.height * factor)};
    width_ = after.width;
    height_ = after.height;
    SetStateBit(3, 2, false);
    RefreshLayout();
    OnLayoutChanged(before, after);
}

bool KControl::GetScreenshot(KBitmap& bitmap) {
    KWindowSystem* system = WindowSystem();
    KControl* window = window_ ? window_ : this;
    return system && system->CaptureWindowImage(window, bitmap);
}

bool KControl::Paint(KDrawer& drawer) {
    GetWindowStyle()->PaintControl(this, drawer);
    return true;
}

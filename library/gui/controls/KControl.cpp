// Construction of controls, the tree (parents, children,
// window pointers, the Tab ring), names and the hover teardown.
#include "gui/controls/KControl.h"

#include "core/errors/KGuard.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/KWindowPainter.h"
#include "gui/windows/KWin32WindowData.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"

#include <algorithm>

namespace {

using kcontrol::WindowSystem;

}  // namespace

KControl::KControl() {
    collapsed_.inUse = &collapsed_;
    SetDefaults();
}

KControl::KControl(KControl* parent, const KString& name) {
    collapsed_.inUse = &collapsed_;
    SetDefaults();
    name_ = name;
    if (parent) {
        module_ = parent->module_;
        colorize_ = parent->colorize_;
    }
    if (!parent || parent->IsGuiRoot()) {
        window_ = this;
    } else {
        parent_ = parent;
        window_ = parent->window_;
        parent->children_.push_back(this);
    }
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
    minClientSize_ = collapsedSize_ = KSize{};
    scrollOffset_ = windowPosition_ = KPoint{};
    spacing_ = 0;
    maxWidth_ = maxHeight_ = 0x7FFFFFFF;
    layoutRatio_ = KPoint{100, 100};
    layoutBorder_ = effectiveBorder_ = KPoint{};
    placement_ = 1;
    plasticScale_ = 1.0f;
    collapsed_.inUse->collapsed = 0;
    collapsed_.inUse->stateSet = 1;
    paint_ = KControlPaintState{};
    captionType_ = 0;
    controlType_ = kControlTypeControl;
    fontIndex_ = 0;
    captionFlags_ = 0x1F;
    colorize_ = 0x00808080u;
    focusedControl_ = focusPath_ = hoveredChild_ = capturePath_ = nullptr;
    endResult_ = 0;
    resizeBorderWidth_ = 24;
    resizeBorderCode_ = 0;
    resizeRect_ = KRect{0, 0, 0, 0};
}

void KControl::SetWindowPainter(std::unique_ptr<KWindowPainter> painter) { painter_ = std::move(painter); }

KPoint KControl::GetOriginInParent() const {
    if (!parent_ || IsTopLevel()) return KPoint{};
    KPoint at = position_;
    if (IsOverlay()) return at;
    if (!(IsClientControl() && StateBit(4, 1))) {
        at.x += scrollOffset_.x;
        at.y += scrollOffset_.y;
    }
    if (!IsClientControl()) {
        at.x += parent_->styleClientRect_.left;
        at.y += parent_->styleClientRect_.top;
    }
    return at;
}

KPoint KControl::GetOriginInWindow() const {
    KPoint origin;
    for (const KControl* c = this; c && c != window_ && c->parent_; c = c->parent_) {
        const KPoint at = c->GetOriginInParent();
        origin.x += at.x;
        origin.y += at.y;
    }
    return origin;
}

KSize KControl::GetEffectiveSize() const {
    if (!IsCollapsed()) return KSize{width_, height_};
    return KSize{std::max(width_, collapsedSize_.width), collapsedSize_.height};
}

// ---- tree

int32_t KControl::CountDescendants() const {
    int32_t count = 0;
    for (const KControl* child : children_) count += 1 + child->CountDescendants();
    return count;
}

KString KControl::GetFullName(int32_t maxLength) const {
    KString result;
    for (const KControl* c = this; c; c = c->parent_) {
        const KString cut = c->name_.Mid(0, std::max(maxLength, 0));
        if (!cut.IsEmpty()) result = result.IsEmpty() ? cut : cut + KString("_") + result;
        if (c == window_) break;
    }
    return result;
}

void KControl::SortChildren() {
    std::stable_sort(children_.begin(), children_.end(),
                     [](const KControl* a, const KControl* b) { return a->sortIndex_ < b->sortIndex_; });
}

void KControl::ResetFocusState() {
    KControl* window = window_ ? window_ : this;
    window->focusedControl_ = nullptr;
    scrollOffset_ = KPoint{};
    tabNext_ = tabPrevious_ = nullptr;
    focusPath_ = hoveredChild_ = capturePath_ = nullptr;
    window->focusPath_ = nullptr;
}

void KControl::DropDefaultButtonsIn(const KControl* subtree) {
    std::erase_if(defaultButtons_, [subtree](const KControl* button) {
        for (const KControl* c = button; c; c = c->parent_)
            if (c == subtree) return true;
        return false;
    });
}

void KControl::SetParent(KControl* parent) {
    if (parent == parent_) return;
    if (owningLayout_) {
        owningLayout_->RemoveControl(this);
    } else if (parent_ && parent_->clientControl_ == this) {
        parent_->clientControl_ = nullptr;
        SetStateBit(2, 1, false);
    }
    ReleaseStyleData();
    if (parent_) {
        for (KControl* c = parent_; c; c = c->parent_) {
            if (c->hoveredChild_ == this) c->hoveredChild_ = nullptr;
            if (c->capturePath_ == this) c->capturePath_ = nullptr;
            if (c->focusPath_ == this) c->focusPath_ = nullptr;
        }
        if (window_ && window_->focusedControl_ == this) window_->focusedControl_ = nullptr;
        // Buttons that leave the window no longer answer its Enter key.
        if (window_ && window_ != this) window_->DropDefaultButtonsIn(this);
        std::erase(parent_->children_, this);
    }
    if (parent) {
        parent_ = parent;
        window_ = parent->window_;
        parent->children_.push_back(this);
    } else {
        parent_ = nullptr;
        window_ = this;
    }
    window_->SetWindowRecursive(window_);
    window_->ResetFocusState();
    window_->PropagateAcceptFiles();
}

void KControl::SetWindowRecursive(KControl* window) {
    for (KControl* child : children_) {
        child->window_ = window;
        child->SetWindowRecursive(window);
    }
}

bool KControl::PropagateAcceptFiles() {
    for (KControl* child : children_) {
        if (child->AcceptsDroppedFiles() || child->PropagateAcceptFiles()) {
            window_->SetStateBit(10, 5, true);
            return true;
        }
    }
    return false;
}

void KControl::ClearCaptureUpwards() {
    capturePath_ = nullptr;
    for (KControl* c = parent_; c; c = c->parent_) c->capturePath_ = nullptr;
    KControl* window = window_ ? window_ : this;
    window->capturePath_ = nullptr;
    if (window->HasNativeWindow())
        if (KWindowSystem* system = WindowSystem()) system->SetMouseCapture(window, false);
}

bool KControl::DeleteChildren(int32_t first) {
    KControl* window = window_ ? window_ : this;
    if (!IsTopLevel() && capturePath_) ClearCaptureUpwards();
    if (clientControl_) {
        clientControl_->SetStateBit(2, 1, false);
        clientControl_ = nullptr;
    }
    DeleteLayouts();
    if (first <= 0) {
        SetStateBit(2, 5, false);
        if (window->painter_) window->painter_->ForgetControl(this);
        if (KStyleInterface* painter = GetWindowStyle()) painter->ReleaseControl(this);
    }
    // Whether the focus sits in a subtree that goes.
    bool focusLost = false;
    const KControl* focused = window->focusedControl_;
    for (size_t i = static_cast<size_t>(std::max(first, 0)); i < children_.size();) {
        KControl* child = children_[i];
        if (first > 0 && child->StateBit(2, 4)) {
            ++i;
            continue;
        }
        // Once the focused control has gone with an earlier child, its
        // pointer is not followed again.
        if (!focusLost)
            for (const KControl* f = focused; f; f = f->parent_)
                if (f == child) focusLost = true;
        if (child->capturePath_ == nullptr && capturePath_ == child) ClearCaptureUpwards();
        child->DeleteChildren(0);
        delete child;  // leaves the array
    }
    ResetFocusState();
    return focusLost;
}

KControl* KControl::BuildTabRing(KControl* previous) {
    tabPrevious_ = previous;
    if (previous) previous->tabNext_ = this;
    KControl* last = this;
    for (KControl* child : children_) last = child->BuildTabRing(last);
    return last;
}

void KControl::LinkTabRing() {
    tabNext_ = nullptr;
    KControl* last = this;
    for (KControl* child : children_) last = child->BuildTabRing(last);
    tabPrevious_ = last;
    last->tabNext_ = this;
}

void KControl::EndHover() {
    KWindowSystem* system = WindowSystem();
    if (IsTopLevel() && HasNativeWindow() && system) system->TrackMouseLeave(this, false);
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

void KControl::ClearHoverAndFocus() {
    if (hoveredChild_) hoveredChild_->EndHover();
    EndHover();
    focusedControl_ = nullptr;
    focusPath_ = nullptr;
}

void KControl::SetClientControl(KControl* child) {
    if (child == clientControl_) return;
    if (clientControl_) clientControl_->SetStateBit(2, 1, false);
    clientControl_ = child;
    if (child) child->SetStateBit(2, 1, true);
}

void KControl::MoveLayoutToFront(KLayout* layout) {
    auto it = std::find(layouts_.begin(), layouts_.end(), layout);
    if (it == layouts_.end()) return;
    layouts_.erase(it);
    layouts_.insert(layouts_.begin(), layout);
}

void KControl::DeleteLayouts() {
    std::vector<KLayout*> doomed;
    doomed.swap(layouts_);
    for (KLayout* layout : doomed) delete layout;
}

int32_t KControl::GetStyleMetric(int32_t metric) const {
    KStyleInterface* painter = GetWindowStyle();
    return painter ? painter->GetInputMetric(metric) : 0;
}

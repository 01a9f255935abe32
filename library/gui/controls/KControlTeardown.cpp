// The teardown every control ends in: its destroy handlers still see it
// whole, its children are told before anything is released, it is unhooked
// from its window, layouts and painters, its children go first to last, it
// leaves its parent only after them, and its events are destroyed before its
// handlers in other objects' events are disconnected. The window's
// layout-ready bit stays clear meanwhile, so no removal starts a re-layout.
#include "gui/controls/KControl.h"

#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/KWindowPainter.h"
#include "gui/windows/KWin32WindowData.h"
#include "gui/windows/KWindows.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<KControl::TeardownObserver*> teardownObserver{nullptr};

template <typename T>
void FreeStorage(std::vector<T>& list) {
    std::vector<T>().swap(list);
}

}  // namespace

void KControl::SetTeardownObserver(TeardownObserver* observer) { teardownObserver.store(observer); }

void KControl::NoteTeardownStep(int32_t step) const {
    if (TeardownObserver* observer = teardownObserver.load(std::memory_order_relaxed))
        observer->OnTeardownStep(*this, step);
}

KControlSideRecord& KControl::SideRecord() {
    if (!sideRecord_) sideRecord_ = std::make_unique<KControlSideRecord>();
    return *sideRecord_;
}

void KControl::LeaveCollapseRing() {
    if (!collapseRing_) return;
    KControl* previous = collapseRing_;
    while (previous->collapseRing_ && previous->collapseRing_ != this) previous = previous->collapseRing_;
    KControl* heir = collapseRing_;
    previous->collapseRing_ = collapseRing_ == previous ? nullptr : collapseRing_;
    collapseRing_ = nullptr;
    // Members that used this control's storage move to the heir's, value kept.
    bool heirTakesOver = false;
    KControl* c = heir;
    do {
        if (c->collapsed_.inUse == &collapsed_) heirTakesOver = true;
        c = c->collapseRing_;
    } while (c && c != heir);
    if (!heirTakesOver) return;
    heir->collapsed_.collapsed = collapsed_.collapsed;
    heir->collapsed_.stateSet = collapsed_.stateSet;
    c = heir;
    do {
        if (c->collapsed_.inUse == &collapsed_) c->collapsed_.inUse = &heir->collapsed_;
        c = c->collapseRing_;
    } while (c && c != heir);
}

KControl::~KControl() {
    if (!IsGuiRoot()) {
        NoteTeardownStep(1);
        NoteTeardownStep(2);
        KControl* window = window_ ? window_ : this;
        const bool laidOut = window->IsWindowLaidOut();
        window->SetStateBit(0, 5, false);

        NoteTeardownStep(3);
        KControlEventArgs args{nullptr, this};
        DestroyEvent.ExecuteImmediately(&args);

        NoteTeardownStep(4);
        if (StateBit(1, 0))
            if (KWindows* windows = KWindows::Get()) windows->CancelQueuedEvent(this);

        NoteTeardownStep(5);
        const size_t childCount = children_.size();
        for (size_t i = 0; i < childCount && i < children_.size(); ++i) children_[i]->OnParentDestroying();

        NoteTeardownStep(6);
        ResetFocusState();
        // Only this control's own entries leave its window's list; the
        // window's other default buttons keep answering Enter.
        defaultButtons_.clear();
        if (window != this) window->DropDefaultButtonsIn(this);
        // A finger that is still down on this control must not reach it later.
        if (window != this)
            if (KWin32WindowData* record = KWin32WindowData::Of(window)) record->ForgetTouchTarget(this);
        // Links into this control from its window and ancestors.
        for (KControl* c = parent_; c; c = c->parent_) {
            if (c->hoveredChild_ == this) c->hoveredChild_ = nullptr;
            if (c->capturePath_ == this) c->capturePath_ = nullptr;
            if (c->focusPath_ == this) c->focusPath_ = nullptr;
        }
        if (KWindows* windows = KWindows::Get())
            if (windows->GetDragSource() == this) windows->SetDragSource(nullptr, KString());

        NoteTeardownStep(7);
        captionObject_.reset();

        NoteTeardownStep(8);
        if (IsTopLevel() && HasNativeWindow() && IsWindowVisible()) {
            CloseWindow();
            // The close notice is posted; it would be dropped with the event
            // below, so the handlers get it now, while the window is whole.
            while (CloseEvent.PendingCount() > 0) CloseEvent.ExecutePendingEvent();
        }

        NoteTeardownStep(9);
        if (owningLayout_) {
            owningLayout_->RemoveControl(this);
        } else if (parent_ && parent_->clientControl_ == this) {
            parent_->clientControl_ = nullptr;
            SetStateBit(2, 1, false);
        }

        NoteTeardownStep(10);
        DeleteLayouts();
        SetStateBit(2, 5, false);

        NoteTeardownStep(11);
        if (window->painter_) window->painter_->ForgetControl(this);

        NoteTeardownStep(12);
        if (KStyleInterface* painter = GetWindowStyle()) painter->ReleaseControl(this);

        NoteTeardownStep(13);
        items_.clear();

        NoteTeardownStep(14);
        // Each child leaves this list in its own teardown.
        while (!children_.empty()) delete children_.front();

        NoteTeardownStep(15);
        if (parent_) std::erase(parent_->children_, this);

        NoteTeardownStep(16);
        if (IsTopLevel()) DestroyWindow();

        NoteTeardownStep(17);
        if (sideRecord_) {
            sideRecord_->Clear();
            sideRecord_.reset();
        }

        NoteTeardownStep(18);
        if (IsTopLevel()) {
            SetStateBit(10, 6, false);
            for (size_t i = 0; i < ownedWindows_.size();) {
                KControl* owned = ownedWindows_[i];
                owned->ownerWindow_ = nullptr;
                owned->Close();
                // Closing may or may not have taken it off the list.
                if (i < ownedWindows_.size() && ownedWindows_[i] == owned) ++i;
            }
            if (ownerWindow_) std::erase(ownerWindow_->ownedWindows_, this);
        }

        NoteTeardownStep(19);
        window->SetStateBit(0, 5, laidOut);
    }

    NoteTeardownStep(20);
    FreeStorage(ownedWindows_);

    NoteTeardownStep(21);
    // Undelivered payloads go now, last declared first; a queue never runs
    // an event of a control that is gone.
    ShortcutEvent.CancelPending();
    InputFilterEvent.CancelPending();
    DestroyEvent.CancelPending();
    CloseEvent.CancelPending();
    ChangeEvent.CancelPending();
    CollapseEvent.CancelPending();
    MiddleDoubleClickEvent.CancelPending();
    RightDoubleClickEvent.CancelPending();
    DoubleClickEvent.CancelPending();
    LeftDownEvent.CancelPending();
    MiddleClickEvent.CancelPending();
    RightClickEvent.CancelPending();
    ClickEvent.CancelPending();

    NoteTeardownStep(22);
    LeaveCollapseRing();
    help_ = KString();
    items_.clear();
    caption_ = KString();
    DeleteLayouts();
    FreeStorage(defaultButtons_);
    FreeStorage(children_);
    painter_.reset();
    name_ = KString();

    NoteTeardownStep(23);
    tagSlots_.ClearAll();

    NoteTeardownStep(24);
    DisconnectAll();
}

#pragma once
// A window shown non-modally that goes away by itself: once it has closed,
// or was hidden with its owner (its close event, delivered from the GUI
// queue after the window's own handlers have returned), `done` is handed
// the window with its result and the window is deleted. This is the road menus and dialogs take inside a
// host's call, where a modal loop would hold the host's thread.
//
// The window must have been made with new. While its owner window lives,
// `done` runs; a window whose owner was torn down meanwhile (the editor
// closed by the host) is deleted without it, so `done` never reaches a
// control that is gone. A window still open when the GUI goes down is
// deleted with the GUI's root, `done` with it.
#include "core/events/KEventQueue.h"
#include "gui/controls/KControl.h"

#include <functional>
#include <memory>
#include <utility>

template <class Window>
class KClosingWindow final : public Window {
public:
    using Done = std::function<void(Window& window)>;
    using Window::Window;

    // Shows the window non-modally; from then on it owns itself. Without
    // a native window it cannot be shown: `done` runs at once and the
    // window is deleted.
    void OpenNonModal(Done done) {
        done_ = std::move(done);
        hadOwner_ = this->GetOwnerWindow() != nullptr;
        if (!this->HasNativeWindow()) {
            Finish();
            return;
        }
        this->CloseEvent.AddHandler(this, &KClosingWindow::OnClosed);
        opened_ = true;
        this->ShowNonModal();
    }

    void OnCloseWindow() override {
        Window::OnCloseWindow();
        // Hidden by its owner's closing (the editor closed by the host) the
        // window gets no close event of its own: it is finished all the
        // same. A second post is dropped with the window.
        if (!opened_ || this->IsVisible()) return;
        KControlEventArgs args{nullptr, this};
        this->CloseEvent.Post(&GetMainEventQueue(), args);
    }

private:
    void OnClosed(const KControlEventArgs&) {
        // Shown again since (a window may be), it is not finished yet.
        if (this->IsVisible()) return;
        Finish();
    }
    void Finish() {
        std::unique_ptr<KClosingWindow> self(this);
        Done done = std::move(done_);
        if (done && (!hadOwner_ || this->GetOwnerWindow() != nullptr)) done(*this);
    }

    Done done_;
    bool hadOwner_ = false;
    bool opened_ = false;
};

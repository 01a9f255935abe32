#pragma once
// KWindows: the process-wide GUI singleton that every KWindowsModule shares.
// It owns the window system, lists the top-level windows, keeps the input
// block after a window was hidden, the queue of controls waiting for a
// deferred repaint, and the GUI timer whose tick (every 1000 / FPS ms) runs
// the per-tick handlers, the posted GUI events, the deferred repaints and
// hands every window's dirty region to the native window system.
#include "core/events/KEvent.h"
#include "core/events/KEventReceiver.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/text/strings/KString.h"
#include "gui/drawing/KRect.h"
#include "gui/windows/KGuiTimer.h"

#include <cstdint>
#include <memory>
#include <vector>

class KControl;
class KStyle;
class KWindowSystem;
class KWindowsModule;
class KXmlNode;

// Deletes a style where its type is known (KWindowsStyles.cpp), so the
// singleton's own file needs no style header.
struct KStyleDelete {
    void operator()(KStyle* style) const;
};

class KWindows : public KEventReceiver {
public:
    // Reads "GPU.xml" and starts the GUI timer.
    KWindows();
    ~KWindows() override;

    // The singleton, or null while no module uses it.
    static KWindows* Get();

    // Uses the given window system (owned), or the default one when none is
    // given; nothing when one is set already. It registers its window class.
    void SetWindowSystem(std::unique_ptr<KWindowSystem> system);
    KWindowSystem* GetWindowSystem() const { return windowSystem_.get(); }

    // One GUI timer tick.
    void OnTimer();
    // The handlers run at every tick.
    KEvent<KEventPayload> TickEvent;
    uint32_t GetTimerPeriod() const { return timer_.PeriodMs(); }

    // Top-level windows with a native window.
    void AddWindow(KControl* window);
    void RemoveWindow(KControl* window);
    bool ContainsWindow(const KControl* control) const;
    const std::vector<KControl*>& Windows() const { return windows_; }
    // Whether the window system reports any listed window as visible.
    bool IsAnyWindowVisible() const;
    // The first listed visible window whose rectangle holds the mouse, or null.
    KControl* FindWindowUnderMouse() const;

    // Input events other than mouse moves are dropped from start up to (not
    // including) end; both 0 when no block is set.
    void SetInputBlock(uint32_t start, uint32_t end) {
        inputBlockStart_ = start;
        inputBlockEnd_ = end;
    }
    uint32_t InputBlockStart() const { return inputBlockStart_; }
    uint32_t InputBlockEnd() const { return inputBlockEnd_; }

    // Deferred repaints: any thread may queue a control.
    void QueueRepaint(KControl* control);
    void CancelQueuedEvent(KControl* control);
    int32_t PendingRepaintCount() const;

    // Reads or writes the "GPU.xml" keys on a node.
    static void StoreGpuSettings(KXmlNode& node, bool storing);
    // Writes "GPU.xml" (keeping attributes it does not know) and restarts
    // the GUI timer with the current FPS.
    void SaveGpuSettings();

    // The drag between controls in progress: its source (null when none) and data.
    KControl* GetDragSource() const { return dragSource_; }
    const KString& GetDragData() const { return dragData_; }
    void SetDragSource(KControl* source, const KString& data) {
        dragSource_ = source;
        dragData_ = data;
    }
    // Native window sizes are rounded up to a multiple of the grid (1: none).
    int32_t GetSizeGrid() const { return sizeGrid_; }
    void SetSizeGrid(int32_t grid) { sizeGrid_ = grid; }
    // The grab offset of the running resize.
    KPoint GetGrabOffset() const { return grabOffset_; }
    void SetGrabOffset(KPoint offset) { grabOffset_ = offset; }
    // A cursor that overrides every control's (-1: none).
    int32_t GetForcedCursor() const { return forcedCursor_; }
    void SetForcedCursor(int32_t id) { forcedCursor_ = id; }

    bool HasOwnMessageLoop() const { return ownMessageLoop_; }
    void SetOwnMessageLoop(bool own) { ownMessageLoop_ = own; }

    // Whether this thread runs the window layer from inside a host's call
    // (the editor's pump in the host's run loop or editor idle, a host's
    // key call): a modal loop of ours would then hold the host's thread
    // until it ended, so menus and dialogs take the non-modal road.
    static bool IsInsideHostCall();

    // ---- live styles, shared by windows with a reference count
    // The window system's default display scale (1 without a singleton or
    // window system).
    static double GetDpiScale();
    // Takes a reference and lists the style (owned from then on).
    void RegisterStyle(KStyle* style);
    // Drops a reference; the last one unlists and deletes the style.
    void ReleaseStyle(KStyle* style);
    // A live style with the same settings (a new reference), else a new
    // textured style built from them; a failure releases it and goes on.
    KStyle* FindOrCreateStyle(KWindowsModule* module, KXmlNode& settings);
    // Copy on write: a private copy of a shared style (the old one keeps one
    // reference less), else the style itself.
    KStyle* DetachStyle(KStyle* style);
    // Every listed window that uses the style is laid out again.
    void UpdateStyle(KStyle* style);
    bool IsStyleRegistered(const KStyle* style) const;
    int32_t StyleCount() const { return static_cast<int32_t>(styles_.size()); }

    // ---- the shared singleton's reference count (under the GUI lock)
    static KWindows* Acquire();
    static void Release();
    int32_t ReferenceCount() const { return referenceCount_; }

private:
    KGuiTimer timer_;
    int32_t referenceCount_ = 0;
    std::unique_ptr<KWindowSystem> windowSystem_;
    std::vector<KControl*> windows_;
    uint32_t inputBlockEnd_ = 0;
    uint32_t inputBlockStart_ = 0;
    int32_t forcedCursor_ = -1;
    int32_t sizeGrid_ = 1;
    KPoint grabOffset_;
    KControl* dragSource_ = nullptr;
    KString dragData_;
    std::vector<KControl*> pendingRepaints_;
    mutable KCriticalSectionLock pendingLock_;
    bool ownMessageLoop_ = false;
    std::vector<std::unique_ptr<KStyle, KStyleDelete>> styles_;
};

// Marks the calls a host makes into the window layer (see
// KWindows::IsInsideHostCall); scopes nest.
class KHostCallScope {
public:
    KHostCallScope();
    ~KHostCallScope();
    KHostCallScope(const KHostCallScope&) = delete;
    KHostCallScope& operator=(const KHostCallScope&) = delete;
};

// Held by every GUI timer tick and by the window procedure for each message.
KCriticalSectionLock& GuiMessageLock();
// Guards the singleton's creation and destruction.
KCriticalSectionLock& GuiLock();

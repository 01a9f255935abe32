#include "gui/windows/KWindows.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/errors/KWarningBox.h"
#include "core/events/KEventQueue.h"
#include "core/locks/KLockGuard.h"
#include "gui/controls/KControl.h"
#include "gui/drawing/opengl/KDrawerOpenGL.h"
#include "gui/windows/KClipboard.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "io/xml/KXmlNode.h"
#include "platform/cpu/FloatingPointMode.h"

#include <algorithm>

namespace {

KWindows* g_windows = nullptr;

// The thread's floating-point mode as it was, put back when the scope ends:
// the tick runs on the host's GUI thread, whose mode is the host's.
class FloatingPointModeScope {
public:
    FloatingPointModeScope() : saved_(platform::GetFloatingPointControl()) {}
    ~FloatingPointModeScope() { platform::SetFloatingPointControl(saved_); }
    FloatingPointModeScope(const FloatingPointModeScope&) = delete;
    FloatingPointModeScope& operator=(const FloatingPointModeScope&) = delete;

private:
    uint32_t saved_;
};

}  // namespace

KCriticalSectionLock& GuiMessageLock() {
    static KCriticalSectionLock lock;
    return lock;
}

KCriticalSectionLock& GuiLock() {
    static KCriticalSectionLock lock;
    return lock;
}

KWindows* KWindows::Get() { return g_windows; }

namespace {
// Per thread: a host may call one editor from its GUI thread while another
// thread runs a window layer of its own.
thread_local int32_t t_hostCallDepth = 0;
}  // namespace

bool KWindows::IsInsideHostCall() { return t_hostCallDepth > 0; }

KHostCallScope::KHostCallScope() { ++t_hostCallDepth; }
KHostCallScope::~KHostCallScope() { --t_hostCallDepth; }

KWindows* KWindows::Acquire() {
    KLockGuard hold(GuiLock());
    if (!g_windows) g_windows = new KWindows();
    ++g_windows->referenceCount_;
    return g_windows;
}

void KWindows::Release() {
    KWindows* doomed = nullptr;
    {
        KLockGuard hold(GuiLock());
        if (!g_windows) return;
        if (--g_windows->referenceCount_ <= 0) {
            doomed = g_windows;
            g_windows = nullptr;
        }
    }
    delete doomed;
}

KWindows::KWindows() {
    KXmlNode tree;
    bool loaded = false;
    try {
        tree.LoadFile(GpuSettingsPath(), kMaxGpuSettingsBytes);
        loaded = true;
    } catch (const KException&) {}
    if (loaded) {
        try {
            StoreGpuSettings(tree, false);
        } catch (const KException&) {}
    }
    timer_.Start(GpuSettings().TimerPeriodMs(), [this] { OnTimer(); });
}

KWindows::~KWindows() {
    timer_.Stop();
    windowSystem_.reset();
    // The drawers' shared resources (the shared GL contexts, queued textures).
    KDrawerOpenGL::ShutdownGlobal();
    KLockGuard hold(pendingLock_);
    pendingRepaints_.clear();
}

void KWindows::SetWindowSystem(std::unique_ptr<KWindowSystem> system) {
    if (windowSystem_) return;
    windowSystem_ = system ? std::move(system) : std::make_unique<KWin32WindowSystem>();
    try {
        windowSystem_->RegisterWindowClass(this);
    } catch (const KException&) {
        windowSystem_.reset();
        throw;
    }
}

void KWindows::OnTimer() {
    if (IsWarningBoxOpen()) return;
    KLockGuard hold(GuiMessageLock());
    FloatingPointModeScope mode;
    try {
        platform::EnableFlushToZeroAndDenormalsAreZero();
        KEventPayload payload{nullptr, this};
        TickEvent.ExecuteImmediately(&payload);
        GetMainEventQueue().ExecutePendingEvents();
        std::vector<KControl*> repaints;
        {
            KLockGuard pending(pendingLock_);
            repaints.swap(pendingRepaints_);
            for (KControl* control : repaints) control->SetStateBit(1, 0, false);
        }
        for (KControl* control : repaints) control->Invalidate();
        const std::vector<KControl*> windows = windows_;
        for (KControl* window : windows) window->FlushDirtyRegion();
        // Other programs pasting what this one copied.
        KClipboard::ServeRequests();
    } catch (const KException&) {
    } catch (...) { ReportUnexpectedException("KWindows::OnTimer"); }
}

void KWindows::AddWindow(KControl* window) {
    if (!ContainsWindow(window)) windows_.push_back(window);
}

void KWindows::RemoveWindow(KControl* window) { std::erase(windows_, window); }

bool KWindows::IsAnyWindowVisible() const {
    if (!windowSystem_) return false;
    for (KControl* window : windows_)
        if (window->IsWindowVisible()) return true;
    return false;
}

KControl* KWindows::FindWindowUnderMouse() const {
    if (!windowSystem_) return nullptr;
    const KPoint mouse = windowSystem_->GetScreenMousePosition();
    for (KControl* window : windows_)
        if (window->IsWindowVisible() && windowSystem_->GetWindowRect(window).Contains(mouse)) return window;
    return nullptr;
}

bool KWindows::ContainsWindow(const KControl* control) const {
    return control && std::find(windows_.begin(), windows_.end(), control) != windows_.end();
}

void KWindows::QueueRepaint(KControl* control) {
    KLockGuard hold(pendingLock_);
    if (control->StateBit(1, 0)) return;
    control->SetStateBit(1, 0, true);
    pendingRepaints_.push_back(control);
}

void KWindows::CancelQueuedEvent(KControl* control) {
    KLockGuard hold(pendingLock_);
    std::erase(pendingRepaints_, control);
    control->SetStateBit(1, 0, false);
}

int32_t KWindows::PendingRepaintCount() const {
    KLockGuard hold(pendingLock_);
    return static_cast<int32_t>(pendingRepaints_.size());
}

void KWindows::StoreGpuSettings(KXmlNode& node, bool storing) { GpuSettings().Store(node, storing); }

void KWindows::SaveGpuSettings() {
    KXmlNode tree(KString("GPU"));
    const KString path = GpuSettingsPath();
    try {
        tree.LoadFile(path, kMaxGpuSettingsBytes);
    } catch (const KException&) { tree.Clear(); }
    tree.SetName(KString("GPU"));
    StoreGpuSettings(tree, true);
    tree.SaveXMLFile(path, false);
    timer_.Start(GpuSettings().TimerPeriodMs(), [this] { OnTimer(); });
}

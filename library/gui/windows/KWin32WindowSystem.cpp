#include "gui/windows/KWin32WindowSystem.h"

#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "gui/controls/KControl.h"
#include "gui/windows/KCursorImage.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KMessageLoopCounter.h"
#include "gui/windows/KWindows.h"
#include "platform/system/MillisecondClock.h"
#include "platform/system/PlatformThread.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace platform::native;
using platform::NativeMessage;
using platform::NativePoint;
using platform::NativeRect;
using platform::NativeWindow;

namespace {

// Long operations pump messages only while this is above 0 (restyling
// windows lowers it).
std::atomic<int32_t> g_pumpAllowed{1};

KRect ToKRect(const NativeRect& r) { return KRect{r.left, r.top, r.right - 1, r.bottom - 1}; }

// The system cursor made from a cursor image, cached in the image's slots.
class KSystemCursor : public KTagObject {
public:
    static constexpr uint32_t kTag = KFourCharTag('W', '3', 'C', 'D');
    KSystemCursor(platform::WindowBackend& backend, platform::NativeCursor cursor)
        : backend_(backend), cursor_(cursor) {}
    ~KSystemCursor() override { backend_.DestroyCursor(cursor_); }
    platform::NativeCursor Cursor() const { return cursor_; }

private:
    platform::WindowBackend& backend_;
    platform::NativeCursor cursor_;
};

// The standard cursors of ids 0 to 15 (0: no cursor).
constexpr uint32_t kStandardCursors[16] = {IDC_ARROW,  IDC_WAIT,  IDC_CROSS, IDC_IBEAM,   IDC_HAND,     IDC_NO,
                                           IDC_ARROW,  IDC_ARROW, IDC_ARROW, IDC_SIZEALL, IDC_SIZENWSE, IDC_SIZENS,
                                           IDC_SIZEWE, 0,         IDC_PIN,   IDC_HAND};

}  // namespace

// ---- the window record

KWin32WindowData::KWin32WindowData() {
    std::fill(std::begin(touchIds), std::end(touchIds), -1);
    std::fill(std::begin(touchTargets), std::end(touchTargets), nullptr);
}

KWin32WindowData::~KWin32WindowData() = default;

KWin32WindowData* KWin32WindowData::Of(const KControl* control) {
    if (!control) return nullptr;
    return static_cast<KWin32WindowData*>(control->TagSlots().FindObject(kTag));
}

void KWin32WindowData::ForgetTouchTarget(const KControl* control) {
    for (KControl*& target : touchTargets)
        if (target == control) target = nullptr;
}

// ---- counted sections

KMessageLoopCounter::KMessageLoopCounter(KWin32WindowSystem& system, bool checkOnly)
    : system_(system), checkOnly_(checkOnly) {
    const uint64_t thread = platform::CurrentThreadId();
    KLockGuard hold(system.loopLock_);
    if (!checkOnly) {
        ++system.loopDepth_;
        system.loopThreadId_ = thread;
    } else if (system.loopDepth_ > 0 && system.loopThreadId_ != thread) {
        throw KException(KString("MessageLoopCounter not available."));
    }
}

KMessageLoopCounter::~KMessageLoopCounter() {
    if (checkOnly_) return;
    KLockGuard hold(system_.loopLock_);
    --system_.loopDepth_;
}

// ---- the window system

KWin32WindowSystem::KWin32WindowSystem() : KWin32WindowSystem(platform::GetWindowBackend()) {}

KWin32WindowSystem::KWin32WindowSystem(platform::WindowBackend& backend) : backend_(backend) {}

KWin32WindowSystem::~KWin32WindowSystem() = default;

bool KWin32WindowSystem::IsGuiThread() const { return platform::CurrentThreadId() == guiThreadId_; }

void KWin32WindowSystem::SuspendMessagePumping() { g_pumpAllowed.fetch_sub(1); }
void KWin32WindowSystem::ResumeMessagePumping() { g_pumpAllowed.fetch_add(1); }
bool KWin32WindowSystem::IsMessagePumpingAllowed() { return g_pumpAllowed.load() > 0; }

KComponentInfo KWin32WindowSystem::GetComponentInfo() const {
    KComponentInfo info;
    info.number = 0;
    info.name = KString("Win32 native window-system");
    info.description =
        KString("Native windows through the ") + KString::FromLatin1(backend_.Name()) + KString(" back-end");
    return info;
}

void KWin32WindowSystem::RegisterWindowClass(KWindows* owner) {
    owner_ = owner;
    guiThreadId_ = platform::CurrentThreadId();
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
    className_ = KString("KWindow") + KString::FromLatin1(hex);
    standardCursors_ = true;
    if (!GpuSettings().hdpi) return;
    // The system's DPI queries may be missing; nothing changes the process's
    // awareness: the host decides it.
    hasWindowDpi_ = backend_.HasWindowDpi();
    hasMonitorDpi_ = backend_.HasMonitorDpi();
    const int32_t awareness = backend_.GetProcessDpiAwareness();
    if (awareness >= 0) processDpiAwareness_ = awareness;
    if (processDpiAwareness_ != 0 && hasMonitorDpi_) systemScale_ = std::max(backend_.PrimaryMonitor().dpi / 96.0, 1.0);
}

KRect KWin32WindowSystem::GetWorkAreaOfWindow(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return GetWorkAreaAt(nullptr);
    return ToKRect(backend_.MonitorNearestWindow(record->window).workArea);
}

KRect KWin32WindowSystem::GetWorkAreaAt(const KPoint* point) {
    if (!point) return ToKRect(backend_.PrimaryMonitor().workArea);
    return ToKRect(backend_.MonitorNearestPoint(NativePoint{point->x, point->y}).workArea);
}

void KWin32WindowSystem::SetInputEnabled(bool mouse, bool keyboard) {
    mouseInputEnabled_ = mouse;
    keyboardInputEnabled_ = keyboard;
}

bool KWin32WindowSystem::CreateNativeWindow(KControl* control, const KString& caption, bool appWindow, KPoint position,
                                            KPoint size, bool embedded) {
    if (!control) return false;
    auto* record = new KWin32WindowData();
    const int32_t slot = control->TagSlots().SetOwned(KWin32WindowData::kTag, record);
    record->embedded = embedded;
    record->scale = systemScale_;

    platform::NativeWindowCreate create;
    create.title = caption.ToUtf16();
    create.exStyle =
        appWindow ? (WS_EX_TOPMOST | WS_EX_ACCEPTFILES) : (WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES | WS_EX_TOPMOST);
    create.style = WS_POPUP_WINDOW;
    // Menus open where the mouse is, over everything, without a frame.
    if (control->GetControlType() == kControlTypeMenu && !embedded) create.exStyle |= WS_EX_NOACTIVATE;
    create.x = embedded ? 0 : position.x;
    create.y = embedded ? 0 : position.y;
    create.width = size.x;
    create.height = size.y;
    create.proc = KWindowProc;
    NativeWindow window = 0;
    {
        KMessageLoopCounter counted(*this);
        window = backend_.CreateWindow(create);
    }
    if (!window) {
        KString("Sorry, your system is out of resources.\n\nInformation: Could not create a window.").ShowWarning();
        // The control keeps no record of a window it does not have, so the
        // caller (and the host asking to open an editor) learns of the failure.
        control->TagSlots().Clear(slot);
        return false;
    }
    // The control records that it has a native window and lists it
    // (KControl::CreateWindow): the window system only makes it.
    record->window = window;
    backend_.SetUserData(window, control);
    if (embedded && processDpiAwareness_ != 0) backend_.SetTimer(window, 0, 200);

    if (GpuSettings().enable != 0) AttachGpuPainterOrFallBack(control, *record);
    return true;
}

void KWin32WindowSystem::DestroyNativeWindow(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record) return;
    DetachGpuPainter(control, *record);
    if (record->window) {
        backend_.SetUserData(record->window, nullptr);
        KMessageLoopCounter counted(*this);
        backend_.DestroyWindow(record->window);
    }
    control->TagSlots().ClearTag(KWin32WindowData::kTag);
}

double KWin32WindowSystem::GetWindowScale(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (record && GpuSettings().hdpi && processDpiAwareness_ != 0) return record->scale;
    return systemScale_;
}

void KWin32WindowSystem::UpdateWindowScale(KControl* control) {
    if (!GpuSettings().hdpi || processDpiAwareness_ == 0) return;
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    double scale = systemScale_;
    if (hasWindowDpi_) {
        scale = backend_.GetDpiForWindow(record->window) / 96.0;
    } else if (hasMonitorDpi_) {
        NativeRect rect;
        if (backend_.GetWindowRect(record->window, rect)) {
            const NativePoint centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            scale = std::max(backend_.MonitorNearestPoint(centre).dpi / 96.0, 1.0);
        }
    }
    if (std::fabs(scale - record->scale) >= 1e-10) {
        const double old = record->scale;
        record->scale = scale;
        control->RescaleForDpi(old, scale);
    }
}

void KWin32WindowSystem::SetOwnerWindow(KControl* control, KControl* owner, bool apply) {
    if (!apply) return;
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    KWin32WindowData* ownerRecord = owner && owner->HasNativeWindow() ? KWin32WindowData::Of(owner) : nullptr;
    backend_.SetParent(record->window, ownerRecord ? ownerRecord->window : 0);
    backend_.SetStyle(record->window, WS_CHILD_WINDOW);
    UpdateWindowScale(control);
}

void KWin32WindowSystem::SetHostWindow(KControl* control, NativeWindow host) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    {
        KMessageLoopCounter counted(*this);
        backend_.SetParent(record->window, host);  // a refusal leaves the window where it was
        backend_.SetStyle(record->window, host ? WS_CHILD_WINDOW : WS_POPUP_WINDOW);
        record->hostWindow = host;
    }
    UpdateWindowScale(control);
}

NativeWindow KWin32WindowSystem::GetNativeHandle(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    return record ? record->window : 0;
}

bool KWin32WindowSystem::IsWindowVisible(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return false;
    KMessageLoopCounter counted(*this);
    return backend_.IsWindowVisible(record->window);
}

void KWin32WindowSystem::UpdateWindowTitle(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    KMessageLoopCounter counted(*this);
    backend_.SetTitle(record->window, control->GetCaption().ToUtf16());
}

void KWin32WindowSystem::SetWindowPosition(KControl* control, KPoint point) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    {
        KMessageLoopCounter counted(*this);
        backend_.SetWindowPos(record->window, point.x, point.y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    }
    control->SetWindowPosition(point);
    UpdateWindowScale(control);
}

void KWin32WindowSystem::SetWindowRect(KControl* control, const KRect& rect) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    {
        KMessageLoopCounter counted(*this);
        if (record->embedded)
            backend_.SetWindowPos(record->window, 0, 0, rect.Width(), rect.Height(),
                                  SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
        else
            backend_.SetWindowPos(record->window, rect.left, rect.top, rect.Width(), rect.Height(),
                                  SWP_NOACTIVATE | SWP_NOZORDER);
    }
    UpdateWindowScale(control);
}

KRect KWin32WindowSystem::GetWindowRect(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return KRect::Empty();
    KMessageLoopCounter counted(*this);
    NativeRect rect;
    if (!backend_.GetWindowRect(record->window, rect)) return KRect::Empty();
    return ToKRect(rect);
}

void KWin32WindowSystem::MaximizeWindow(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    KMessageLoopCounter counted(*this);
    if (record->maximized) return;
    record->maximized = true;
    record->restoreRect = GetWindowRect(control);
    const KRect area = control->GetWindow() ? GetWorkAreaOfWindow(control->GetWindow()) : GetWorkAreaAt(nullptr);
    backend_.SetWindowPos(record->window, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER);
}

void KWin32WindowSystem::RestoreWindow(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    KMessageLoopCounter counted(*this);
    if (IsWindowMinimized(control)) {
        backend_.ShowWindow(record->window, SW_RESTORE);
        record->maximized = false;
    } else if (record->maximized) {
        record->maximized = false;
        const KRect r = record->restoreRect;
        if (!r.IsEmpty()) backend_.SetWindowPos(record->window, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
    }
}

void KWin32WindowSystem::MinimizeWindow(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    KMessageLoopCounter counted(*this);
    backend_.ShowWindow(record->window, SW_MINIMIZE);
}

bool KWin32WindowSystem::IsWindowMaximized(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    return record && record->window && record->maximized;
}

bool KWin32WindowSystem::IsWindowMinimized(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    return record && record->window && backend_.IsIconic(record->window);
}

void KWin32WindowSystem::ShowNativeWindow(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    KMessageLoopCounter counted(*this);
    if (IsGuiThread())
        backend_.ShowWindow(record->window, SW_SHOWNORMAL);
    else
        backend_.PostMessage(record->window, kShowRequest, 0, 0);
}

void KWin32WindowSystem::HideNativeWindow(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    {
        KMessageLoopCounter counted(*this);
        backend_.ShowWindow(record->window, SW_HIDE);
    }
    // The click that closed a window must not land in the one below it. An
    // editor embedded into a host's window is closed by the host (below it
    // lies the host's window, not ours): the block would only swallow the
    // user's next press into another editor of the process.
    if (control->IsCreatedEmbedded()) return;
    const uint32_t now = platform::TimeGetTime();
    if (owner_) owner_->SetInputBlock(now, now + 100);
}

void KWin32WindowSystem::ActivateWindow(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    KMessageLoopCounter counted(*this);
    backend_.ReleaseCapture();
    backend_.SetForegroundWindow(record->hostWindow ? record->hostWindow : record->window);
    // An embedded editor leaves the host its keys unless it may take them.
    if (!(control->IsCreatedEmbedded() && !GpuSettings().enablePluginKeyboardInput)) backend_.SetFocus(record->window);
}

KControl* KWin32WindowSystem::GetForegroundWindowControl() {
    const NativeWindow foreground = backend_.GetForegroundWindow();
    if (!foreground || backend_.GetWindowProc(foreground) != KWindowProc) return nullptr;
    return static_cast<KControl*>(backend_.GetUserData(foreground));
}

int32_t KWin32WindowSystem::ProcessPendingMessages() {
    if (g_pumpAllowed.load() <= 0) return 0;
    KMessageLoopCounter counted(*this);
    int32_t dispatched = 0;
    int32_t idleRun = 0;
    NativeMessage message;
    while (dispatched < 1024) {
        if (!backend_.PeekMessage(message, 0, 0, 0, PM_REMOVE)) break;
        if (message.message == WM_QUIT) {
            // Not ours to swallow: the loop that runs the thread ends on it.
            backend_.PostQuitMessage(static_cast<int32_t>(message.wParam));
            break;
        }
        backend_.DispatchMessage(message);
        ++dispatched;
        if (message.message == WM_PAINT || message.message == WM_TIMER) {
            if (++idleRun >= 11) break;
        } else {
            idleRun = 0;
        }
    }
    return dispatched;
}

int32_t KWin32WindowSystem::RunModalLoop(KControl* control) {
    modalLoopStart_ = platform::TimeGetTime();
    KMessageLoopCounter counted(*this);
    NativeMessage message;
    // Without a screen nobody answers: once only timers and paints have
    // come for a long while (no input was injected), the window ends as
    // cancelled rather than running forever.
    constexpr int32_t kIdleLimitWithoutUser = 400;
    int32_t idle = 0;
    for (;;) {
        if (!backend_.GetMessage(message)) {
            // The quit belongs to the loop outside this one: hand it on.
            backend_.PostQuitMessage(static_cast<int32_t>(message.wParam));
            return 0;
        }
        if (control->GetEndResult() != 0) {
            if (!(message.message == WM_USER &&
                  message.lParam == static_cast<int64_t>(reinterpret_cast<intptr_t>(control))))
                TakeEndMessage(control);
            return control->GetEndResult();
        }
        if (message.message == WM_USER && message.lParam == static_cast<int64_t>(reinterpret_cast<intptr_t>(control)))
            return control->GetEndResult();
        backend_.DispatchMessage(message);
        idle = message.message == WM_TIMER || message.message == WM_PAINT ? idle + 1 : 0;
        if (control->GetEndResult() == 0 && idle >= kIdleLimitWithoutUser && !backend_.HasUser())
            control->SetEndResult(2);
        if (control->GetEndResult() != 0) {
            // The end message posted with the result must not end the
            // window's next modal loop.
            TakeEndMessage(control);
            return control->GetEndResult();
        }
    }
}

void KWin32WindowSystem::TakeEndMessage(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    std::vector<NativeMessage> others;
    NativeMessage message;
    while (backend_.PeekMessage(message, record->window, WM_USER, WM_USER, PM_REMOVE))
        if (message.lParam != static_cast<int64_t>(reinterpret_cast<intptr_t>(control))) others.push_back(message);
    for (const NativeMessage& other : others)
        backend_.PostMessage(other.window, other.message, other.wParam, other.lParam);
}

void KWin32WindowSystem::EndModalLoop(KControl* control, int32_t result) {
    if (!control || control->GetEndResult() != 0) return;
    control->SetEndResult(result);
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (record && record->window)
        backend_.PostMessage(record->window, WM_USER, 0, static_cast<int64_t>(reinterpret_cast<intptr_t>(control)));
}

void KWin32WindowSystem::RunMessageLoop() {
    KMessageLoopCounter counted(*this);
    NativeMessage message;
    while (backend_.GetMessage(message)) backend_.DispatchMessage(message);
}

void KWin32WindowSystem::QuitMessageLoop() { backend_.PostQuitMessage(0); }

void KWin32WindowSystem::DrawResizeFrame(KControl*, int32_t, int32_t, int32_t, int32_t) {
    // Neither back-end draws on the whole screen; windows resize live.
}

void KWin32WindowSystem::InvalidateNativeRect(KControl* control, const NativeRect& rect) {
    KWin32WindowData* record = KWin32WindowData::Of(control ? control->GetWindow() : nullptr);
    if (record && record->window) backend_.InvalidateRect(record->window, &rect);
}

void KWin32WindowSystem::UpdateNativeWindow(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control ? control->GetWindow() : nullptr);
    if (!record || !record->window) return;
    KMessageLoopCounter counted(*this);
    backend_.UpdateWindow(record->window);
}

void KWin32WindowSystem::SetMouseCapture(KControl* control, bool capture) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return;
    KMessageLoopCounter counted(*this);
    if (capture)
        backend_.SetCapture(record->window);
    else
        backend_.ReleaseCapture();
}

void KWin32WindowSystem::SetMouseCursor(KControl* control, KCursorImage* image, uint32_t cursorId) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    const NativeWindow window = record ? record->window : 0;
    KMessageLoopCounter counted(*this);
    if (standardCursors_ && cursorId <= 15) {
        backend_.SetStandardCursor(window, kStandardCursors[cursorId]);
        return;
    }
    if (!image) return;
    auto* cached = static_cast<KSystemCursor*>(image->slots.FindObject(KSystemCursor::kTag));
    if (!cached) {
        platform::NativeCursorImage picture;
        picture.width = image->width;
        picture.height = image->height;
        picture.pixels = image->pixels;
        picture.hotX = image->hotX;
        picture.hotY = image->hotY;
        picture.alphaThreshold = image->alphaThreshold;
        const platform::NativeCursor cursor = backend_.CreateCursor(picture);
        if (!cursor) throw KException(KString("Could not create system cursor."));
        cached = new KSystemCursor(backend_, cursor);
        image->slots.SetOwned(KSystemCursor::kTag, cached);
    }
    backend_.SetCursor(window, cached->Cursor());
}

KPoint KWin32WindowSystem::GetScreenMousePosition() {
    KMessageLoopCounter counted(*this);
    const NativePoint p = backend_.GetCursorPos();
    return KPoint{p.x, p.y};
}

KPoint KWin32WindowSystem::GetWindowMousePosition(KControl* control) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return KPoint{};
    KMessageLoopCounter counted(*this);
    const NativePoint p = backend_.ScreenToClient(record->window, backend_.GetCursorPos());
    return KPoint{p.x, p.y};
}

bool KWin32WindowSystem::SetWindowMousePosition(KControl* control, KPoint point) {
    if (!mouseWarpAllowed_) return false;
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (!record || !record->window) return true;
    KMessageLoopCounter counted(*this);
    const NativePoint screen = backend_.ClientToScreen(record->window, NativePoint{point.x, point.y});
    if (screen == backend_.GetCursorPos()) return true;
    backend_.SetCursorPos(screen);
    // The jump is not a move of the user's.
    NativeMessage message;
    while (backend_.PeekMessage(message, 0, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {}
    return true;
}

void KWin32WindowSystem::TrackMouseLeave(KControl* control, bool track) {
    KWin32WindowData* record = KWin32WindowData::Of(control);
    if (track && record && record->window) backend_.TrackMouseLeave(record->window);
}

uint8_t KWin32WindowSystem::GetModifierKeys() {
    uint8_t modifiers = 0;
    if (backend_.IsKeyDown(VK_LBUTTON)) modifiers |= 0x01;
    if (backend_.IsKeyDown(VK_MBUTTON)) modifiers |= 0x02;
    if (backend_.IsKeyDown(VK_RBUTTON)) modifiers |= 0x04;
    if (backend_.IsKeyDown(VK_CONTROL)) modifiers |= 0x10;
    if (backend_.IsKeyDown(VK_MENU)) modifiers |= 0x20;
    if (backend_.IsKeyDown(VK_SHIFT)) modifiers |= 0x40;
    return modifiers;
}

NativeWindow KWin32WindowSystem::HostMainWindow() {
    if (!hostMainWindow_) hostMainWindow_ = backend_.FindHostMainWindow();
    return hostMainWindow_;
}

// ---- background windows

NativeWindow CreateTemporaryBackgroundWindow(platform::NativeWindowProc proc) {
    const NativeWindow window = platform::CreateBackgroundWindow(platform::GetWindowBackend(), proc);
    if (!window) throw KException(KString("Could not create temporary background window."));
    return window;
}

void DestroyTemporaryBackgroundWindow(NativeWindow window) {
    if (window) platform::GetWindowBackend().DestroyWindow(window);
}

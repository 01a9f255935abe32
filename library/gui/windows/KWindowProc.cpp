// The window procedure of every framework window: it finds the window's
// control, serialises the message with the GUI timer (the GUI message lock),
// and turns the messages it cares about into KInputEvent records for the
// control tree or into calls of the control and window layers. No exception
// ever leaves it.
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "gui/controls/KControl.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KMessageLoopCounter.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindows.h"
#include "platform/system/MillisecondClock.h"
#include "plugin/host/KHostIdentity.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

using namespace platform::native;
using platform::NativePoint;
using platform::NativeRect;
using platform::NativeWindow;

namespace {

std::atomic<KControl*> g_exclusiveWindow{nullptr};

KWin32WindowSystem* CurrentSystem() {
    KWindows* windows = KWindows::Get();
    return windows ? dynamic_cast<KWin32WindowSystem*>(windows->GetWindowSystem()) : nullptr;
}

int64_t ControlParam(const KControl* control) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(control)); }

// A dropped path with every doubled separator made single, except a leading
// one: a network path keeps its "\\".
KString CleanDroppedPath(const std::u16string& path) {
    std::u16string out;
    out.reserve(path.size());
    size_t i = 0;
    if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
        out += u"\\\\";
        i = 2;
    }
    for (; i < path.size(); ++i) {
        out += path[i];
        if (path[i] == u'\\' && i + 1 < path.size() && path[i + 1] == u'\\') ++i;
    }
    return KString(std::u16string_view(out));
}

int64_t HandleMessage(KWin32WindowSystem& system, KControl* control, KWin32WindowSystem::CurrentMessage& m) {
    platform::WindowBackend& backend = system.Backend();
    const NativeWindow window = m.window;
    const uint64_t wParam = m.wParam;
    const int64_t lParam = m.lParam;
    auto def = [&] { return backend.DefWindowProc(window, m.message, wParam, lParam); };
    switch (m.message) {
    case WM_CREATE:
    case WM_SHOWWINDOW:
    case WM_HELP: return 0;
    case WM_DESTROY:
    case WM_ERASEBKGND:
    case WM_SETCURSOR:
    case WM_NCHITTEST: return 1;
    case WM_MOVE:
        control->SetWindowPosition(
            KPoint{SignedLowWord(static_cast<uint64_t>(lParam)), SignedHighWord(static_cast<uint64_t>(lParam))});
        system.UpdateWindowScale(control);
        return def();
    case WM_SIZE:
        if (wParam == SIZE_RESTORED) {
            control->OnNativeResize(static_cast<int32_t>(LowWord(static_cast<uint64_t>(lParam))),
                                    static_cast<int32_t>(HighWord(static_cast<uint64_t>(lParam))));
        } else if (wParam == SIZE_MAXIMIZED) {
            // The framework's own maximize: over the work area, never the system's state.
            const KRect area = system.GetWorkAreaOfWindow(control);
            backend.ShowWindow(window, SW_SHOWNORMAL);
            backend.SetWindowPos(window, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER);
        }
        system.UpdateWindowScale(control);
        return def();
    case WM_SETFOCUS: {
        // The X server tells of the focus an activating press asked for only
        // after the press took the mouse: activating again would end that
        // press's hover and capture, and its click would never start.
        if (!control->IsActiveWindow() || backend.GetCapture() != window) control->Activate();
        if (control->IsInputAllowed()) {
            KInputEvent event;
            event.target = control;
            event.code = kInputActivation;
            event.extra1 = 1;
            control->DispatchEvent(event);
        }
        return 0;
    }
    case WM_KILLFOCUS: {
        KControl* other = static_cast<KControl*>(backend.GetUserData(static_cast<NativeWindow>(wParam)));
        KWindows* windows = KWindows::Get();
        if (other && !(windows && windows->ContainsWindow(other))) other = nullptr;
        if (control->IsShownWithResult() && control->ClosesOnDeactivation() &&
            static_cast<int32_t>(system.GetModalLoopStart() + 100 - platform::TimeGetTime()) > 0)
            return 0;  // the focus change that came with opening it
        KInputEvent event;
        event.target = control;
        event.code = kInputActivation;
        event.extra1 = 0;
        event.extra2 = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(other));
        control->DispatchEvent(event);
        return 0;
    }
    case WM_PAINT: return system.HandlePaintMessage(control, window);
    case WM_CLOSE:
        if (control->IsShownWithResult())
            backend.PostMessage(window, WM_USER, 0, ControlParam(control));
        else
            control->Close();
        return 0;
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_SYSCOMMAND: return def();
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        system.ProcessKeyEvent(m, "KeyDown", kInputKeyDown, static_cast<int32_t>(wParam));
        return m.result;
    case WM_KEYUP:
    case WM_SYSKEYUP: system.ProcessKeyEvent(m, "KeyUp", kInputKeyUp, static_cast<int32_t>(wParam)); return m.result;
    case WM_CHAR: system.ProcessCharEvent(m, "Char", static_cast<char16_t>(wParam & 0xFFFF)); return m.result;
    case WM_TIMER:
        // The scale check of embedded windows. Neither back-end runs a
        // system move or size loop (windows are moved by the framework
        // itself), so there is none to wait for.
        if (wParam == 0) system.UpdateWindowScale(control);
        return 0;
    case WM_MOUSEMOVE: return system.WndProcMouse(wParam, lParam, control, kInputMouseMove, 0, false, false);
    case WM_LBUTTONDOWN: return system.WndProcMouse(wParam, lParam, control, kInputLeftDown, 0, false, true);
    case WM_RBUTTONDOWN: return system.WndProcMouse(wParam, lParam, control, kInputRightDown, 0, false, true);
    case WM_MBUTTONDOWN: return system.WndProcMouse(wParam, lParam, control, kInputMiddleDown, 0, false, true);
    case WM_LBUTTONUP: return system.WndProcMouse(wParam, lParam, control, kInputLeftUp, 0, false, false);
    case WM_RBUTTONUP: return system.WndProcMouse(wParam, lParam, control, kInputRightUp, 0, false, false);
    case WM_MBUTTONUP: return system.WndProcMouse(wParam, lParam, control, kInputMiddleUp, 0, false, false);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        const int32_t button = m.message == WM_LBUTTONDBLCLK ? 0 : m.message == WM_RBUTTONDBLCLK ? 1 : 2;
        int32_t result = system.WndProcMouse(wParam, lParam, control, kInputLeftDoubleClick + button, 0, false, true);
        // Nobody wanted a double click: it is a second press.
        if (result == 0) result = system.WndProcMouse(wParam, lParam, control, kInputLeftDown + button, 0, true, true);
        return result;
    }
    case WM_MOUSEWHEEL:
        // lParam is in screen coordinates: the event takes the cursor's client position.
        return system.WndProcMouse(wParam, lParam, control, kInputWheel, WheelDelta(wParam), true, false);
    case WM_SIZING: {
        auto* rect = reinterpret_cast<NativeRect*>(static_cast<intptr_t>(lParam));
        if (!rect) return 0;
        const int32_t minW = control->GetMinimalWidth();
        const int32_t minH = control->GetMinimalHeight();
        const int32_t maxW = control->IsResizableHorizontally() ? control->GetMaximalWidth() : minW;
        const int32_t maxH = control->IsResizableVertically() ? control->GetMaximalHeight() : minH;
        const int64_t w = std::clamp<int64_t>(int64_t{rect->right} - rect->left, int64_t{minW} + 1, int64_t{maxW} + 1);
        const int64_t h = std::clamp<int64_t>(int64_t{rect->bottom} - rect->top, int64_t{minH} + 1, int64_t{maxH} + 1);
        rect->right = static_cast<int32_t>(rect->left + w);
        rect->bottom = static_cast<int32_t>(rect->top + h);
        return 0;
    }
    case WM_CAPTURECHANGED: control->OnCaptureLost(); return 0;
    case WM_DROPFILES: {
        std::vector<KString> paths;
        for (const std::u16string& path : backend.DragQueryFiles(wParam)) paths.push_back(CleanDroppedPath(path));
        backend.DragFinish(wParam);
        return control->DispatchDroppedFiles(paths) ? 0 : def();
    }
    case WM_POINTERUPDATE:
    case WM_POINTERDOWN:
    case WM_POINTERUP: system.WndProcTouch(m.message, wParam, lParam, control); return 0;
    case WM_MOUSELEAVE:
        if (system.IsMouseInputEnabled()) control->EndHover();
        return 0;
    case WM_DPICHANGED: system.UpdateWindowScale(control); return 0;
    case kShowRequest: backend.ShowWindow(window, SW_SHOWNORMAL); return 0;
    case kHideRequest: backend.ShowWindow(window, SW_HIDE); return 0;
    default: return def();
    }
}

}  // namespace

void SetExclusiveWindow(KControl* window) { g_exclusiveWindow.store(window); }

int64_t KWindowProc(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    KWin32WindowSystem* system = CurrentSystem();
    platform::WindowBackend& backend = system ? system->Backend() : platform::GetWindowBackend();
    auto* control = static_cast<KControl*>(backend.GetUserData(window));
    if (!control || !system) return backend.DefWindowProc(window, message, wParam, lParam);
    KControl* exclusive = g_exclusiveWindow.load();
    if (exclusive && exclusive != control) return backend.DefWindowProc(window, message, wParam, lParam);
    KWin32WindowSystem::CurrentMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.control = control;
    try {
        KLockGuard lock(GuiMessageLock());
        KMessageLoopCounter check(*system, true);
        try {
            m.result = HandleMessage(*system, control, m);
        } catch (const KException&) {
        } catch (...) { ReportUnexpectedException("KWindowProc (messages)"); }
        return m.result;
    } catch (...) {
        // Another thread is inside a counted call (or the lock could not be
        // had): default processing, and a paint comes back later.
        try {
            if (message == WM_PAINT) backend.InvalidateRect(window, nullptr);
            return backend.DefWindowProc(window, message, wParam, lParam);
        } catch (...) { return 0; }
    }
}

// ---- mouse

int32_t KWin32WindowSystem::WndProcMouse(uint64_t wParam, int64_t lParam, KControl* window, int32_t code,
                                         int32_t wheelDelta, bool useCursorState, bool pressed) {
    try {
        if (!mouseInputEnabled_ || !window->IsInputAllowed()) {
            window->UpdateCursorUnderMouse();
            return 0;
        }
        KPoint point{SignedLowWord(static_cast<uint64_t>(lParam)), SignedHighWord(static_cast<uint64_t>(lParam))};
        if (!window->IsActiveWindow() && (GpuSettings().enablePluginKeyboardInput || !window->IsCreatedEmbedded())) {
            KControl* under = window->FindDeepestChildAt(point);
            if (!under->KeepsInputWhileInactive()) {
                if (pressed || window->ActivatesOnAnyMouse()) {
                    window->Activate();
                } else {
                    // An inactive window shows no hover effects.
                    window->UpdateCursorUnderMouse();
                    return 0;
                }
            }
        }
        uint8_t modifiers = 0;
        if (useCursorState) {
            point = window->GetWindowMousePosition();
            modifiers = window->GetModifierKeys();
        } else {
            if (wParam & MK_LBUTTON) modifiers |= kModifierLeftButton;
            if (wParam & MK_MBUTTON) modifiers |= kModifierMiddleButton;
            if (wParam & MK_RBUTTON) modifiers |= kModifierRightButton;
            if (wParam & MK_CONTROL) modifiers |= kModifierControl;
            if (wParam & MK_SHIFT) modifiers |= kModifierShift;
            if (backend_.IsKeyDown(VK_MENU)) modifiers |= kModifierAlt;
        }
        KWindows* windows = KWindows::Get();
        if (code != kInputMouseMove && windows && (windows->InputBlockStart() != 0 || windows->InputBlockEnd() != 0)) {
            const uint32_t now = platform::TimeGetTime();
            if (static_cast<int32_t>(now - windows->InputBlockStart()) >= 0 &&
                static_cast<int32_t>(now - windows->InputBlockEnd()) < 0)
                return 1;
            windows->SetInputBlock(0, 0);
        }
        KInputEvent event;
        event.target = window;
        event.code = code;
        event.x = point.x;
        event.y = point.y;
        event.modifiers = modifiers;
        event.wheelDelta = wheelDelta;
        return window->DispatchEvent(event);
    } catch (const KException&) { return 0; } catch (...) {
        ReportUnexpectedException("WndProcMouse");
        return 0;
    }
}

// ---- touch

int32_t KWin32WindowSystem::FindTouchSlot(KWin32WindowData& record, int64_t pointerId, bool allocate) {
    for (int32_t i = 0; i < KWin32WindowData::kTouchSlots; ++i)
        if (record.touchIds[i] == pointerId) return i;
    if (!allocate) return -1;
    for (int32_t i = 0; i < KWin32WindowData::kTouchSlots; ++i) {
        if (record.touchIds[i] == -1) {
            record.touchIds[i] = pointerId;
            return i;
        }
    }
    // A sixteenth finger: the table is assumed stale.
    for (int32_t i = 0; i < KWin32WindowData::kTouchSlots; ++i) {
        record.touchIds[i] = -1;
        record.touchTargets[i] = nullptr;
    }
    record.touchIds[0] = pointerId;
    return 0;
}

int32_t KWin32WindowSystem::WndProcTouch(uint32_t message, uint64_t wParam, int64_t lParam, KControl* window) {
    const char* label = message == WM_POINTERDOWN ? "Touch down" : message == WM_POINTERUP ? "Touch up" : "Touch move";
    struct WarpBlock {
        bool& allowed;
        explicit WarpBlock(bool& a) : allowed(a) {}
        ~WarpBlock() { allowed = true; }
    };
    try {
        KWindows* windows = KWindows::Get();
        if (windows && (windows->InputBlockStart() != 0 || windows->InputBlockEnd() != 0)) {
            const uint32_t now = platform::TimeGetTime();
            if (static_cast<int32_t>(now - windows->InputBlockStart()) >= 0 &&
                static_cast<int32_t>(now - windows->InputBlockEnd()) < 0)
                return 0;
        }
        if ((message == WM_POINTERUPDATE || message == WM_POINTERDOWN) && !(wParam & POINTER_MESSAGE_FLAG_INCONTACT))
            return 0;  // a hovering pen
        KWin32WindowData* record = KWin32WindowData::Of(window);
        if (!record || !record->window) return 0;
        const NativePoint screen{SignedLowWord(static_cast<uint64_t>(lParam)),
                                 SignedHighWord(static_cast<uint64_t>(lParam))};
        const NativePoint client = backend_.ScreenToClient(record->window, screen);
        const int64_t pointerId = LowWord(wParam);
        const int32_t slot = FindTouchSlot(*record, pointerId, true);
        int32_t count = 0;
        for (int64_t id : record->touchIds) count += id != -1;
        const bool singleTouch = count < 2;

        KInputEvent event;
        event.target = window;
        event.x = client.x;
        event.y = client.y;
        event.modifiers = window->GetModifierKeys();
        event.touchPointer = slot + 1;
        const int32_t button = (wParam & POINTER_MESSAGE_FLAG_FIRSTBUTTON)    ? 0
                               : (wParam & POINTER_MESSAGE_FLAG_SECONDBUTTON) ? 1
                               : (wParam & POINTER_MESSAGE_FLAG_THIRDBUTTON)  ? 2
                                                                              : 0;
        if (message == WM_POINTERDOWN && singleTouch)
            window->SetMousePosition(KPoint{client.x, client.y}, KPoint{client.x, client.y}, false);
        mouseWarpAllowed_ = false;
        WarpBlock restore(mouseWarpAllowed_);

        if (message == WM_POINTERDOWN) {
            KControl* target = window->FindDeepestChildAt(KPoint{client.x, client.y});
            record->touchTargets[slot] = target;
            record->twoFinger = false;
            if (!target) return 0;
            const uint32_t now = platform::TimeGetTime();
            const int32_t nearDistance = window->GetStyleMetric(16);
            const int32_t twoFingerDistance = window->GetStyleMetric(150);
            const uint32_t dt = static_cast<uint32_t>(std::abs(static_cast<int32_t>(now - record->lastTapTime)));
            const double dist = std::hypot(static_cast<double>(client.x - record->lastTapPoint.x),
                                           static_cast<double>(client.y - record->lastTapPoint.y));
            const bool previousDown = record->lastTapId != -1 &&
                                      FindTouchSlot(*record, record->lastTapId, false) >= 0 &&
                                      record->lastTapId != pointerId;
            if (record->lastTapTime != 0 && dt <= 399 && dist < nearDistance && !previousDown) {
                event.code = kInputLeftDoubleClick + button;
                record->lastTapTime = 0;
                const int32_t handled = target->HandleMouseEvent(event, singleTouch);
                if (handled) return handled;
            } else if (record->lastTapTime != 0 && dt <= 199 && dist < twoFingerDistance && previousDown) {
                // A second finger beside the first: the first press becomes a right click.
                KInputEvent up = event;
                up.code = kInputLeftUp;
                up.x = record->lastTapPoint.x;
                up.y = record->lastTapPoint.y;
                target->HandleMouseEvent(up, singleTouch);
                record->touchTargets[slot] = nullptr;
                record->twoFinger = true;
                KInputEvent down = up;
                down.code = kInputRightDown;
                target->HandleMouseEvent(down, singleTouch);
                record->lastTapTime = 0;
                return 1;
            } else {
                record->lastTapId = pointerId;
                record->lastTapPoint = KPoint{client.x, client.y};
                record->lastTapTime = now;
            }
            event.code = kInputLeftDown + button;
            return target->HandleMouseEvent(event, singleTouch);
        }
        if (message == WM_POINTERUPDATE) {
            if (KControl* target = record->touchTargets[slot]) {
                event.code = kInputMouseMove;
                return target->HandleMouseEvent(event, singleTouch);
            }
            return 0;
        }
        // WM_POINTERUP
        KControl* target = record->touchTargets[slot];
        record->touchIds[slot] = -1;
        record->touchTargets[slot] = nullptr;
        if (!target) return 0;
        event.code = record->twoFinger ? kInputRightUp : kInputLeftUp + button;
        return target->HandleMouseEvent(event, singleTouch);
    } catch (const KException&) { return 0; } catch (...) {
        ReportUnexpectedException(label);
        return 0;
    }
}

// ---- keys

void KWin32WindowSystem::ProcessKeyEvent(CurrentMessage& m, const char* name, int32_t code, int32_t keyCode) {
    KInputEvent event;
    event.code = code;
    event.keyCode = keyCode;
    DispatchKeyboardMessage(m, name, event);
}

void KWin32WindowSystem::ProcessCharEvent(CurrentMessage& m, const char* name, char16_t character) {
    KInputEvent event;
    event.code = kInputCharacter;
    event.character = character;
    DispatchKeyboardMessage(m, name, event);
}

void KWin32WindowSystem::DispatchKeyboardMessage(CurrentMessage& m, const char* name, KInputEvent& event) {
    KControl* window = m.control;
    try {
        m.result = 0;
        if (!keyboardInputEnabled_) return;  // swallowed
        m.point = window->GetWindowMousePosition();
        m.modifiers = window->GetModifierKeys();
        event.target = window;
        event.x = m.point.x;
        event.y = m.point.y;
        event.modifiers = m.modifiers;
        m.result = window->DispatchEvent(event);
        if (m.result != 0) return;
        m.result = backend_.DefWindowProc(m.window, m.message, m.wParam, m.lParam);
        if (m.result == 0 && GpuSettings().forwardPluginKeyboardInput && !HostIsBitwig()) {
            // Keys the editor does not use belong to the host.
            const NativeWindow host = HostMainWindow();
            if (host && host != m.window) backend_.PostMessage(host, m.message, m.wParam, m.lParam);
        }
    } catch (const KException&) {
    } catch (...) {
        const std::string label = std::string("Processing keyboard event ") + name;
        ReportUnexpectedException(label.c_str());
    }
}

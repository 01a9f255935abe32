#include "platform/window/WindowBackend.h"

#include "platform/window/HeadlessWindowBackend.h"
#include "platform/window/Win32WindowBackend.h"

#include <windows.h>
// After the system header it needs.
#include <shellapi.h>
// The system's names for its wide-character calls would rename our methods.
#undef CreateWindow
#undef PostMessage
#undef PeekMessage
#undef GetMessage
#undef DispatchMessage
#undef SendMessage
#undef DefWindowProc

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {

// Win32 when the system can make windows; else (Wine without a display, as
// the tests run) windows are records, as on Linux without a display.
std::unique_ptr<WindowBackend> CreateSystemWindowBackend() {
    if (std::unique_ptr<WindowBackend> win32 = Win32WindowBackend::Open()) return win32;
    return std::make_unique<HeadlessWindowBackend>();
}

namespace {

// The window's extra bytes: our procedure and the framework's user data.
constexpr int kProcSlot = 0;
constexpr int kDataSlot = static_cast<int>(sizeof(LONG_PTR));

HWND H(NativeWindow window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }
NativeWindow N(HWND window) { return static_cast<NativeWindow>(reinterpret_cast<uintptr_t>(window)); }

NativeWindowProc ProcOf(HWND window) {
    return reinterpret_cast<NativeWindowProc>(::GetWindowLongPtrW(window, kProcSlot));
}

LRESULT CALLBACK Trampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, kProcSlot, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    if (NativeWindowProc proc = ProcOf(window))
        return static_cast<LRESULT>(
            proc(N(window), message, static_cast<uint64_t>(wParam), static_cast<int64_t>(lParam)));
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HMODULE ThisModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&Trampoline), &module);
    return module;
}

template <typename F>
F Lookup(const wchar_t* library, const char* name) {
    HMODULE module = ::GetModuleHandleW(library);
    if (!module) module = ::LoadLibraryW(library);
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

NativeRect FromRect(const RECT& r) { return NativeRect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

struct Win32WindowBackend::State {
    HINSTANCE instance = nullptr;
    std::wstring className;
    DWORD guiThread = 0;
    std::map<NativeWindow, PAINTSTRUCT> paints;
    struct Timer {
        uint32_t period = 0;
        DWORD last = 0;
    };
    std::map<std::pair<NativeWindow, uint64_t>, Timer> timers;
    // Looked up at run time: newer than the oldest system we run on.
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    HRESULT(WINAPI* getDpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;
    HRESULT(WINAPI* getProcessDpiAwareness)(HANDLE, int*) = nullptr;
};

std::unique_ptr<Win32WindowBackend> Win32WindowBackend::Open() {
    auto state = std::make_unique<State>();
    state->instance = ThisModule();
    wchar_t name[64];
    // One class per loaded copy of our code: its procedure is this copy's.
    std::swprintf(name, 64, L"VexholtWindow.%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(state->instance)));
    state->className = name;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &Trampoline;
    windowClass.cbWndExtra = 2 * sizeof(LONG_PTR);
    windowClass.hInstance = state->instance;
    windowClass.lpszClassName = state->className.c_str();
    // No class cursor: the window procedure sets the cursor on WM_SETCURSOR.
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    // A system without a display driver registers classes but makes no window.
    HWND probe = ::CreateWindowExW(0, state->className.c_str(), L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   state->instance, nullptr);
    if (!probe) {
        ::UnregisterClassW(state->className.c_str(), state->instance);
        return nullptr;
    }
    ::DestroyWindow(probe);
    state->guiThread = ::GetCurrentThreadId();
    state->getDpiForWindow = Lookup<decltype(state->getDpiForWindow)>(L"user32.dll", "GetDpiForWindow");
    state->getDpiForMonitor = Lookup<decltype(state->getDpiForMonitor)>(L"shcore.dll", "GetDpiForMonitor");
    state->getProcessDpiAwareness =
        Lookup<decltype(state->getProcessDpiAwareness)>(L"shcore.dll", "GetProcessDpiAwareness");
    return std::unique_ptr<Win32WindowBackend>(new Win32WindowBackend(std::move(state)));
}

Win32WindowBackend::Win32WindowBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

Win32WindowBackend::~Win32WindowBackend() { ::UnregisterClassW(state_->className.c_str(), state_->instance); }

void* Win32WindowBackend::PaintContext(NativeWindow window) const {
    const auto found = state_->paints.find(window);
    return found == state_->paints.end() ? nullptr : found->second.hdc;
}

// ---- windows

NativeWindow Win32WindowBackend::CreateWindow(const NativeWindowCreate& create) {
    const std::wstring title(create.title.begin(), create.title.end());
    DWORD style = create.style;
    HWND parent = create.parent ? H(create.parent) : nullptr;
    if (create.background) {
        // A message-only window: never shown, gets its timers and posts.
        parent = HWND_MESSAGE;
        style = 0;
    } else if (parent) {
        style = (style & ~static_cast<DWORD>(WS_POPUP)) | WS_CHILD;
    }
    HWND window = ::CreateWindowExW(create.exStyle, state_->className.c_str(), title.c_str(), style, create.x, create.y,
                                    std::max(create.width, 1), std::max(create.height, 1), parent, nullptr,
                                    state_->instance, reinterpret_cast<void*>(create.proc));
    return N(window);
}

void Win32WindowBackend::DestroyWindow(NativeWindow window) {
    HWND w = H(window);
    if (!::IsWindow(w) || ::GetWindowThreadProcessId(w, nullptr) != ::GetCurrentThreadId()) return;
    // The framework has let go of the window: its procedure sees no more.
    ::SetWindowLongPtrW(w, kProcSlot, 0);
    std::erase_if(state_->timers, [&](const auto& timer) { return timer.first.first == window; });
    state_->paints.erase(window);
    ::DestroyWindow(w);
}

bool Win32WindowBackend::IsWindow(NativeWindow window) const { return window && ::IsWindow(H(window)); }

NativeWindowProc Win32WindowBackend::GetWindowProc(NativeWindow window) const {
    return IsWindow(window) ? ProcOf(H(window)) : nullptr;
}

void Win32WindowBackend::SetUserData(NativeWindow window, void* data) {
    if (IsWindow(window)) ::SetWindowLongPtrW(H(window), kDataSlot, reinterpret_cast<LONG_PTR>(data));
}

void* Win32WindowBackend::GetUserData(NativeWindow window) const {
    return IsWindow(window) ? reinterpret_cast<void*>(::GetWindowLongPtrW(H(window), kDataSlot)) : nullptr;
}

bool Win32WindowBackend::SetParent(NativeWindow window, NativeWindow parent) {
    if (!IsWindow(window) || parent == window) return false;
    HWND w = H(window);
    // A child window has the child style before it moves in, a free one the
    // popup style again.
    LONG_PTR style = ::GetWindowLongPtrW(w, GWL_STYLE);
    style = parent ? (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD
                   : (style & ~static_cast<LONG_PTR>(WS_CHILD)) | static_cast<LONG_PTR>(WS_POPUP);
    ::SetWindowLongPtrW(w, GWL_STYLE, style);
    ::SetLastError(0);
    const HWND before = ::SetParent(w, parent ? H(parent) : nullptr);
    if (!before && ::GetLastError() != 0) return false;
    ::SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return true;
}

void Win32WindowBackend::SetStyle(NativeWindow window, uint32_t style) {
    if (!IsWindow(window)) return;
    HWND w = H(window);
    // Child or free is the parent's business, not the style's.
    const LONG_PTR placement = ::GetWindowLongPtrW(w, GWL_STYLE) & (WS_CHILD | WS_POPUP);
    LONG_PTR next = static_cast<LONG_PTR>(style) & ~static_cast<LONG_PTR>(WS_CHILD | WS_POPUP);
    ::SetWindowLongPtrW(w, GWL_STYLE, next | placement);
}

void Win32WindowBackend::SetTitle(NativeWindow window, const std::u16string& title) {
    const std::wstring text(title.begin(), title.end());
    if (IsWindow(window)) ::SetWindowTextW(H(window), text.c_str());
}

bool Win32WindowBackend::SetWindowPos(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height,
                                      uint32_t flags) {
    if (!IsWindow(window)) return false;
    return ::SetWindowPos(H(window), nullptr, x, y, width, height, flags | SWP_NOZORDER) != 0;
}

bool Win32WindowBackend::GetWindowRect(NativeWindow window, NativeRect& rect) const {
    RECT r;
    if (!IsWindow(window) || !::GetWindowRect(H(window), &r)) return false;
    rect = FromRect(r);
    return true;
}

bool Win32WindowBackend::ShowWindow(NativeWindow window, int32_t command) {
    if (!IsWindow(window)) return false;
    ::ShowWindow(H(window), command);
    return true;
}

bool Win32WindowBackend::IsWindowVisible(NativeWindow window) const {
    return IsWindow(window) && ::IsWindowVisible(H(window));
}

bool Win32WindowBackend::IsIconic(NativeWindow window) const { return IsWindow(window) && ::IsIconic(H(window)); }

NativePoint Win32WindowBackend::ClientToScreen(NativeWindow window, NativePoint point) const {
    POINT p{point.x, point.y};
    ::ClientToScreen(H(window), &p);
    return NativePoint{p.x, p.y};
}

NativePoint Win32WindowBackend::ScreenToClient(NativeWindow window, NativePoint point) const {
    POINT p{point.x, point.y};
    ::ScreenToClient(H(window), &p);
    return NativePoint{p.x, p.y};
}

// ---- input state

NativePoint Win32WindowBackend::GetCursorPos() const {
    POINT p{};
    ::GetCursorPos(&p);
    return NativePoint{p.x, p.y};
}

bool Win32WindowBackend::SetCursorPos(NativePoint point) { return ::SetCursorPos(point.x, point.y) != 0; }

bool Win32WindowBackend::IsKeyDown(uint32_t virtualKey) const {
    return (::GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8000) != 0;
}

void Win32WindowBackend::SetCapture(NativeWindow window) { ::SetCapture(H(window)); }
void Win32WindowBackend::ReleaseCapture() { ::ReleaseCapture(); }
NativeWindow Win32WindowBackend::GetCapture() const { return N(::GetCapture()); }
void Win32WindowBackend::SetFocus(NativeWindow window) { ::SetFocus(H(window)); }
NativeWindow Win32WindowBackend::GetFocus() const { return N(::GetFocus()); }
void Win32WindowBackend::SetForegroundWindow(NativeWindow window) { ::SetForegroundWindow(H(window)); }
NativeWindow Win32WindowBackend::GetForegroundWindow() const { return N(::GetForegroundWindow()); }

void Win32WindowBackend::TrackMouseLeave(NativeWindow window) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = H(window);
    ::TrackMouseEvent(&track);
}

void Win32WindowBackend::DragAcceptFiles(NativeWindow window, bool accept) {
    if (IsWindow(window)) ::DragAcceptFiles(H(window), accept ? TRUE : FALSE);
}

std::vector<std::u16string> Win32WindowBackend::DragQueryFiles(uint64_t drop) const {
    std::vector<std::u16string> paths;
    HDROP handle = reinterpret_cast<HDROP>(static_cast<uintptr_t>(drop));
    const UINT count = ::DragQueryFileW(handle, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(handle, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        ::DragQueryFileW(handle, i, path.data(), length + 1);
        path.resize(length);
        paths.emplace_back(path.begin(), path.end());
    }
    return paths;
}

void Win32WindowBackend::DragFinish(uint64_t drop) {
    ::DragFinish(reinterpret_cast<HDROP>(static_cast<uintptr_t>(drop)));
}

namespace {

struct MainWindowSearch {
    DWORD process = 0;
    HWND best = nullptr;
    int64_t bestArea = 0;
};

BOOL CALLBACK ConsiderWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<MainWindowSearch*>(context);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    RECT r;
    if (process != search->process || !::IsWindowVisible(window) || !::GetWindowRect(window, &r)) return TRUE;
    const int64_t area = static_cast<int64_t>(r.right - r.left) * (r.bottom - r.top);
    if (area > search->bestArea) {
        search->best = window;
        search->bestArea = area;
    }
    return TRUE;
}

}  // namespace

NativeWindow Win32WindowBackend::FindHostMainWindow() const {
    MainWindowSearch search;
    search.process = ::GetCurrentProcessId();
    ::EnumWindows(&ConsiderWindow, reinterpret_cast<LPARAM>(&search));
    return N(search.best);
}

// ---- cursors

void Win32WindowBackend::SetStandardCursor(NativeWindow, uint32_t cursorId) {
    ::SetCursor(cursorId ? ::LoadCursorW(nullptr, MAKEINTRESOURCEW(cursorId)) : nullptr);
}

NativeCursor Win32WindowBackend::CreateCursor(const NativeCursorImage& image) {
    if (image.width <= 0 || image.height <= 0 || !image.pixels) return 0;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image.width;
    header.bV5Height = -image.height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP colour =
        ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    if (!colour) return 0;
    auto* out = static_cast<uint32_t*>(bits);
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    // Below the threshold a pixel is see-through, above it solid.
    for (size_t i = 0; i < count; ++i)
        out[i] = (image.pixels[i] >> 24) < image.alphaThreshold ? 0u : (image.pixels[i] | 0xFF000000u);
    HBITMAP mask = ::CreateBitmap(image.width, image.height, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(image.hotX);
    info.yHotspot = static_cast<DWORD>(image.hotY);
    info.hbmMask = mask;
    info.hbmColor = colour;
    HICON cursor = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    return static_cast<NativeCursor>(reinterpret_cast<uintptr_t>(cursor));
}

void Win32WindowBackend::SetCursor(NativeWindow, NativeCursor cursor) {
    ::SetCursor(reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(cursor)));
}

void Win32WindowBackend::DestroyCursor(NativeCursor cursor) {
    if (cursor) ::DestroyCursor(reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(cursor)));
}

// ---- screens and scale

std::vector<NativeMonitor> Win32WindowBackend::Monitors() const {
    struct Context {
        decltype(State::getDpiForMonitor) dpiFor;
        std::vector<NativeMonitor> monitors;
    } context{state_->getDpiForMonitor, {}};
    auto each = [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        auto* c = reinterpret_cast<Context*>(data);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!::GetMonitorInfoW(monitor, &info)) return TRUE;
        NativeMonitor m;
        m.bounds = FromRect(info.rcMonitor);
        m.workArea = FromRect(info.rcWork);
        m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
        UINT x = 96, y = 96;
        if (c->dpiFor && c->dpiFor(monitor, 0 /* effective */, &x, &y) == S_OK) m.dpi = x;
        c->monitors.push_back(m);
        return TRUE;
    };
    ::EnumDisplayMonitors(nullptr, nullptr, each, reinterpret_cast<LPARAM>(&context));
    return context.monitors;
}

bool Win32WindowBackend::HasWindowDpi() const { return state_->getDpiForWindow != nullptr; }

uint32_t Win32WindowBackend::GetDpiForWindow(NativeWindow window) const {
    return state_->getDpiForWindow && IsWindow(window) ? state_->getDpiForWindow(H(window)) : 0;
}

bool Win32WindowBackend::HasMonitorDpi() const { return state_->getDpiForMonitor != nullptr; }

int32_t Win32WindowBackend::GetProcessDpiAwareness() const {
    int awareness = 0;
    if (!state_->getProcessDpiAwareness || state_->getProcessDpiAwareness(nullptr, &awareness) != S_OK) return -1;
    return awareness;
}

// ---- painting

void Win32WindowBackend::InvalidateRect(NativeWindow window, const NativeRect* rect) {
    if (!IsWindow(window)) return;
    if (!rect) {
        ::InvalidateRect(H(window), nullptr, FALSE);
        return;
    }
    const RECT r{rect->left, rect->top, rect->right, rect->bottom};
    ::InvalidateRect(H(window), &r, FALSE);
}

bool Win32WindowBackend::GetUpdateRect(NativeWindow window, NativeRect& rect) const {
    RECT r;
    // The system's answer, even for a box it clipped to nothing: a window
    // it still wants painted must get its paint, or the paint message
    // comes back for ever.
    if (!IsWindow(window) || !::GetUpdateRect(H(window), &r, FALSE)) return false;
    rect = FromRect(r);
    return true;
}

NativeRect Win32WindowBackend::BeginPaint(NativeWindow window) {
    if (!IsWindow(window)) return {};
    PAINTSTRUCT& paint = state_->paints[window];
    if (paint.hdc) ::EndPaint(H(window), &paint);
    if (!::BeginPaint(H(window), &paint)) {
        state_->paints.erase(window);
        return {};
    }
    return FromRect(paint.rcPaint);
}

void Win32WindowBackend::EndPaint(NativeWindow window) {
    const auto found = state_->paints.find(window);
    if (found == state_->paints.end()) return;
    ::EndPaint(H(window), &found->second);
    state_->paints.erase(found);
}

void Win32WindowBackend::UpdateWindow(NativeWindow window) {
    if (IsWindow(window)) ::UpdateWindow(H(window));
}

// ---- the message queue

namespace {

void ToNative(const MSG& msg, NativeMessage& message) {
    message.window = N(msg.hwnd);
    message.message = msg.message;
    message.wParam = static_cast<uint64_t>(msg.wParam);
    message.lParam = static_cast<int64_t>(msg.lParam);
    message.time = msg.time;
    message.point = NativePoint{msg.pt.x, msg.pt.y};
}

}  // namespace

bool Win32WindowBackend::PostMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (window == 0) return ::PostThreadMessageW(state_->guiThread, message, wParam, lParam) != 0;
    return IsWindow(window) && ::PostMessageW(H(window), message, wParam, lParam) != 0;
}

void Win32WindowBackend::PostQuitMessage(int32_t exitCode) { ::PostQuitMessage(exitCode); }

bool Win32WindowBackend::PeekMessage(NativeMessage& message, NativeWindow window, uint32_t first, uint32_t last,
                                     uint32_t remove) {
    MSG msg{};
    if (!::PeekMessageW(&msg, H(window), first, last, remove)) return false;
    ToNative(msg, message);
    return true;
}

bool Win32WindowBackend::GetMessage(NativeMessage& message) {
    MSG msg{};
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    ToNative(msg, message);
    return got > 0;
}

int64_t Win32WindowBackend::DispatchMessage(const NativeMessage& message) {
    MSG msg{};
    msg.hwnd = H(message.window);
    msg.message = message.message;
    msg.wParam = static_cast<WPARAM>(message.wParam);
    msg.lParam = static_cast<LPARAM>(message.lParam);
    msg.time = message.time;
    msg.pt = POINT{message.point.x, message.point.y};
    // Our loops are the window's loop: the keys also give their characters.
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) ::TranslateMessage(&msg);
    if (msg.message == WM_TIMER && msg.lParam == 0) {
        const auto found = state_->timers.find({message.window, message.wParam});
        if (found != state_->timers.end()) found->second.last = ::GetTickCount();
    }
    return static_cast<int64_t>(::DispatchMessageW(&msg));
}

int64_t Win32WindowBackend::SendMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (!IsWindow(window)) return 0;
    return static_cast<int64_t>(::SendMessageW(H(window), message, wParam, lParam));
}

int64_t Win32WindowBackend::DefWindowProc(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    return static_cast<int64_t>(::DefWindowProcW(H(window), message, wParam, lParam));
}

bool Win32WindowBackend::SetTimer(NativeWindow window, uint64_t id, uint32_t periodMs) {
    if (!IsWindow(window) || !::SetTimer(H(window), static_cast<UINT_PTR>(id), periodMs, nullptr)) return false;
    state_->timers[{window, id}] = State::Timer{periodMs, ::GetTickCount()};
    return true;
}

void Win32WindowBackend::KillTimer(NativeWindow window, uint64_t id) {
    if (IsWindow(window)) ::KillTimer(H(window), static_cast<UINT_PTR>(id));
    state_->timers.erase({window, id});
}

int32_t Win32WindowBackend::MillisecondsToNextTimer() const {
    const DWORD now = ::GetTickCount();
    int32_t next = -1;
    for (const auto& [key, timer] : state_->timers) {
        const int64_t left = static_cast<int64_t>(timer.period) - static_cast<int64_t>(now - timer.last);
        const int32_t wait = static_cast<int32_t>(std::max<int64_t>(left, 0));
        next = next < 0 ? wait : std::min(next, wait);
    }
    return next;
}

void Win32WindowBackend::WaitForMessages(int32_t timeoutMs) {
    ::MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
}

}  // namespace platform

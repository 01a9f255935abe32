#include "HostWindow.h"

#include "HostPicture.h"
#include "platform/vst3/Vst3PlugView.h"

#include <windows.h>

#include <vector>

namespace render {
namespace {

constexpr wchar_t kClassName[] = L"VexholtRenderHost";

HWND AsWindow(unsigned long window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The editor child paints itself; the host's own area stays black.
    if (message == WM_ERASEBKGND) {
        RECT client;
        ::GetClientRect(window, &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        return 1;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The window's client area, editor included, as rows of RGB bytes.
bool ReadPixels(HWND window, int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) {
    RECT client;
    if (!::GetClientRect(window, &client)) return false;
    width = client.right - client.left;
    height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return false;
    // What the screen shows of the client area, the editor child included.
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    HDC source = ::GetDC(nullptr);
    if (!source) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool read = false;
    if (section) {
        HDC memory = ::CreateCompatibleDC(source);
        HGDIOBJ before = ::SelectObject(memory, section);
        read = ::BitBlt(memory, 0, 0, width, height, source, origin.x, origin.y, SRCCOPY) != 0;
        ::GdiFlush();
        if (read) {
            const auto* pixels = static_cast<const uint8_t*>(bits);
            rgb.resize(static_cast<std::size_t>(width) * height * 3);
            for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
                rgb[i * 3] = pixels[i * 4 + 2];
                rgb[i * 3 + 1] = pixels[i * 4 + 1];
                rgb[i * 3 + 2] = pixels[i * 4];
            }
        }
        ::SelectObject(memory, before);
        ::DeleteDC(memory);
        ::DeleteObject(section);
    }
    ::ReleaseDC(nullptr, source);
    return read;
}

// The outer size that gives the window this client size.
SIZE OuterSize(HWND window, int32_t width, int32_t height) {
    RECT r{0, 0, width, height};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)));
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

HostWindow::~HostWindow() { Destroy(); }

bool HostWindow::Create(int32_t width, int32_t height, const std::string& title, std::string& error) {
    Destroy();
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &HostProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = kClassName;
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = "could not register the host window's class";
        return false;
    }
    const std::wstring caption(title.begin(), title.end());
    // A host's plug-in window: a framed top-level window that clips its
    // children, so the editor inside paints alone.
    HWND window = ::CreateWindowExW(0, kClassName, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 100,
                                    100, nullptr, nullptr, instance, nullptr);
    if (!window) {
        error = "could not make the host window (is there a display for Wine?)";
        return false;
    }
    window_ = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window));
    Resize(width > 0 ? width : 1, height > 0 ? height : 1);
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
    ProcessEvents();
    return true;
}

void HostWindow::Destroy() {
    if (window_ == 0) return;
    ::DestroyWindow(AsWindow(window_));
    window_ = 0;
    ProcessEvents();
}

int HostWindow::ConnectionFd() const { return -1; }

void HostWindow::ProcessEvents() {
    // The host's loop: every message of this thread, the editor's included.
    // A bounded pass, so that a window which keeps asking to be painted
    // cannot hold the host. The bound is in time as well as in messages:
    // a paint of a large editor under Wine takes tens of milliseconds, and
    // an editor that asks for its next paint from inside the last one (the
    // resized editor does) would make a pass of 1024 paints last half a
    // minute, past the host's audio and idle deadlines.
    const ULONGLONG start = ::GetTickCount64();
    MSG msg;
    for (int handled = 0;
         handled < 1024 && ::GetTickCount64() - start < 20 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
         ++handled) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void HostWindow::Resize(int32_t width, int32_t height) {
    if (window_ == 0 || width <= 0 || height <= 0) return;
    const SIZE outer = OuterSize(AsWindow(window_), width, height);
    ::SetWindowPos(AsWindow(window_), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool HostWindow::GetSize(int32_t& width, int32_t& height) const {
    RECT client;
    if (window_ == 0 || !::GetClientRect(AsWindow(window_), &client)) return false;
    width = client.right - client.left;
    height = client.bottom - client.top;
    return true;
}

void HostWindow::Sync() {
    if (window_ == 0) return;
    // Paints what is pending, children included, before the picture is read.
    ::RedrawWindow(AsWindow(window_), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ProcessEvents();
    ::GdiFlush();
}

bool HostWindow::WriteScreenshot(const std::string& path, std::string& error) const {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!ReadRgb(width, height, rgb)) {
        error = "could not read the window's pixels";
        return false;
    }
    return WriteRgbPng(path, width, height, rgb, error);
}

bool HostWindow::ReadRgb(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) const {
    return window_ != 0 && ReadPixels(AsWindow(window_), width, height, rgb);
}

bool HostWindow::Measure(double& meanBrightness, int32_t& colours) const {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!ReadRgb(width, height, rgb)) return false;
    return MeasureRgb(rgb, meanBrightness, colours);
}

const char* HostWindow::PlatformType() { return vst3::kPlatformTypeHWND; }

}  // namespace render

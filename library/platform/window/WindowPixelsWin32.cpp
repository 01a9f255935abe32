// The Win32 back-end's pictures: through a DIB section and BitBlt.
#include "platform/window/Win32WindowBackend.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

HWND H(NativeWindow window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

// A top-down 32-bit DIB section, B, G, R, A in memory as our pixels are.
HBITMAP CreateSection(HDC like, int32_t width, int32_t height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return ::CreateDIBSection(like, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

bool Win32WindowBackend::PresentPixels(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height,
                                       const uint32_t* pixels, int32_t stride) {
    HWND w = H(window);
    if (!::IsWindow(w)) return false;
    // Inside a paint the paint's context, clipped to its region; else the
    // window's own.
    HDC paint = static_cast<HDC>(PaintContext(window));
    HDC target = paint ? paint : ::GetDC(w);
    if (!target) return false;
    bool shown = false;
    void* bits = nullptr;
    if (HBITMAP section = CreateSection(target, width, height, &bits)) {
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(static_cast<uint32_t*>(bits) + static_cast<size_t>(row) * width,
                        pixels + static_cast<size_t>(row) * stride, static_cast<size_t>(width) * 4);
        ::GdiFlush();
        HDC memory = ::CreateCompatibleDC(target);
        HGDIOBJ before = ::SelectObject(memory, section);
        shown = ::BitBlt(target, x, y, width, height, memory, 0, 0, SRCCOPY) != 0;
        ::SelectObject(memory, before);
        ::DeleteDC(memory);
        ::DeleteObject(section);
    }
    if (!paint) ::ReleaseDC(w, target);
    return shown;
}

bool Win32WindowBackend::ReadPixels(NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width,
                                    int32_t& height) {
    HWND w = H(window);
    RECT client;
    if (!::IsWindow(w) || !::IsWindowVisible(w) || !::GetClientRect(w, &client)) return false;
    width = client.right - client.left;
    height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return false;
    HDC source = ::GetDC(w);
    if (!source) return false;
    void* bits = nullptr;
    bool read = false;
    if (HBITMAP section = CreateSection(source, width, height, &bits)) {
        HDC memory = ::CreateCompatibleDC(source);
        HGDIOBJ before = ::SelectObject(memory, section);
        read = ::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY) != 0;
        ::GdiFlush();
        if (read) {
            const auto* from = static_cast<const uint32_t*>(bits);
            pixels.assign(from, from + static_cast<size_t>(width) * static_cast<size_t>(height));
            for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
        }
        ::SelectObject(memory, before);
        ::DeleteDC(memory);
        ::DeleteObject(section);
    }
    ::ReleaseDC(w, source);
    return read;
}

GlTarget Win32WindowBackend::GlTargetOf(NativeWindow window) {
    GlTarget target;
    target.kind = GlTarget::Kind::Win32Window;
    target.window = window;
    return target;
}

}  // namespace platform

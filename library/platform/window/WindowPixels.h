#pragma once
// Pictures on native windows, for the painting layer: showing a software
// back buffer in a window, reading back what a window shows (screenshots and
// tests), and the drawable a GL context of the window draws into. On X11 the
// pixels go to and come from the server (XPutImage, XGetImage) and GL draws
// through GLX; on Win32 they go through a DIB section and BitBlt and GL draws
// through WGL on the window's device context; a headless window keeps an
// in-memory framebuffer of its size, which GL frames (offscreen, EGL) are
// presented into as well.
//
// Pixels are 32 bits in memory order B, G, R, A (0xAARRGGBB as numbers),
// rows top first. GUI thread.
#include "platform/gl/GlContext.h"
#include "platform/window/WindowBackend.h"

#include <cstdint>
#include <vector>

namespace platform {

// Shows the width x height pixels at (x, y) of the window's client area;
// pixels points at the first of them, rows stride pixels apart. False for an
// unknown window.
bool PresentWindowPixels(WindowBackend& backend, NativeWindow window, int32_t x, int32_t y, int32_t width,
                         int32_t height, const uint32_t* pixels, int32_t stride);

// The window's client area as it shows now (alpha 255). False when it cannot
// be read (an unknown or unmapped window).
bool ReadWindowPixels(WindowBackend& backend, NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width,
                      int32_t& height);

// Where a GL context for the window draws.
GlTarget GlTargetForWindow(WindowBackend& backend, NativeWindow window);

// Drops a headless window's framebuffer (the window is gone).
void ForgetWindowPixels(WindowBackend& backend, NativeWindow window);

}  // namespace platform

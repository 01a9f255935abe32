#include "platform/window/MemoryPixels.h"

#include "platform/window/WindowPixels.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace platform {
namespace {

struct Framebuffer {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

struct HeadlessPictures {
    std::mutex lock;
    std::map<std::pair<const WindowBackend*, NativeWindow>, Framebuffer> windows;
};

HeadlessPictures& Pictures() {
    static HeadlessPictures pictures;
    return pictures;
}

bool ClientSize(WindowBackend& backend, NativeWindow window, int32_t& width, int32_t& height) {
    NativeRect rect;
    if (!backend.IsWindow(window) || !backend.GetWindowRect(window, rect)) return false;
    width = std::max(0, rect.right - rect.left);
    height = std::max(0, rect.bottom - rect.top);
    return true;
}

// The window's framebuffer at the window's size (a new size starts black).
Framebuffer& FramebufferOf(WindowBackend& backend, NativeWindow window, int32_t width, int32_t height) {
    Framebuffer& frame = Pictures().windows[{&backend, window}];
    if (frame.width != width || frame.height != height) {
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    }
    return frame;
}

void CopyInto(Framebuffer& frame, int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
              int32_t stride) {
    const int32_t left = std::max(0, x), top = std::max(0, y);
    const int32_t right = std::min(frame.width, x + width), bottom = std::min(frame.height, y + height);
    for (int32_t row = top; row < bottom; ++row) {
        const uint32_t* from = pixels + static_cast<size_t>(row - y) * stride + (left - x);
        std::copy(from, from + (right - left), frame.pixels.data() + static_cast<size_t>(row) * frame.width + left);
    }
}

}  // namespace

bool PresentMemoryPixels(WindowBackend& backend, NativeWindow window, int32_t x, int32_t y, int32_t width,
                         int32_t height, const uint32_t* pixels, int32_t stride) {
    int32_t windowWidth = 0, windowHeight = 0;
    if (!ClientSize(backend, window, windowWidth, windowHeight)) return false;
    std::lock_guard<std::mutex> hold(Pictures().lock);
    CopyInto(FramebufferOf(backend, window, windowWidth, windowHeight), x, y, width, height, pixels, stride);
    return true;
}

bool ReadMemoryPixels(WindowBackend& backend, NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width,
                      int32_t& height) {
    int32_t windowWidth = 0, windowHeight = 0;
    if (!ClientSize(backend, window, windowWidth, windowHeight)) return false;
    std::lock_guard<std::mutex> hold(Pictures().lock);
    const Framebuffer& frame = FramebufferOf(backend, window, windowWidth, windowHeight);
    pixels = frame.pixels;
    width = frame.width;
    height = frame.height;
    return true;
}

GlTarget MemoryGlTarget(WindowBackend& backend, NativeWindow window) {
    GlTarget target;
    target.kind = GlTarget::Kind::Offscreen;
    int32_t width = 1, height = 1;
    ClientSize(backend, window, width, height);
    target.width = std::max(1, width);
    target.height = std::max(1, height);
    WindowBackend* owner = &backend;
    target.sink = [owner, window](const uint32_t* pixels, int32_t w, int32_t h) {
        PresentWindowPixels(*owner, window, 0, 0, w, h, pixels, w);
    };
    return target;
}

bool WindowBackend::PresentPixels(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height,
                                  const uint32_t* pixels, int32_t stride) {
    return PresentMemoryPixels(*this, window, x, y, width, height, pixels, stride);
}

bool WindowBackend::ReadPixels(NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    return ReadMemoryPixels(*this, window, pixels, width, height);
}

GlTarget WindowBackend::GlTargetOf(NativeWindow window) { return MemoryGlTarget(*this, window); }

void ForgetWindowPixels(WindowBackend& backend, NativeWindow window) {
    std::lock_guard<std::mutex> hold(Pictures().lock);
    Pictures().windows.erase({&backend, window});
}

}  // namespace platform

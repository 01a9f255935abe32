#include "platform/window/WindowPixels.h"

#include "platform/window/MemoryPixels.h"

namespace platform {

bool PresentWindowPixels(WindowBackend& backend, NativeWindow window, int32_t x, int32_t y, int32_t width,
                         int32_t height, const uint32_t* pixels, int32_t stride) {
    if (width <= 0 || height <= 0 || !pixels) return true;
    return PresentMemoryPixels(backend, window, x, y, width, height, pixels, stride);
}

bool ReadWindowPixels(WindowBackend& backend, NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width,
                      int32_t& height) {
    return ReadMemoryPixels(backend, window, pixels, width, height);
}

GlTarget GlTargetForWindow(WindowBackend& backend, NativeWindow window) { return MemoryGlTarget(backend, window); }

}  // namespace platform

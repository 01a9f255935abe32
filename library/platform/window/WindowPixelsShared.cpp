// Pictures on windows as the painting layer asks for them: each back-end
// shows, reads and targets its own windows (WindowBackend's picture
// operations).
#include "platform/window/WindowPixels.h"

namespace platform {

bool PresentWindowPixels(WindowBackend& backend, NativeWindow window, int32_t x, int32_t y, int32_t width,
                         int32_t height, const uint32_t* pixels, int32_t stride) {
    if (width <= 0 || height <= 0 || !pixels) return true;
    return backend.PresentPixels(window, x, y, width, height, pixels, stride);
}

bool ReadWindowPixels(WindowBackend& backend, NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width,
                      int32_t& height) {
    return backend.ReadPixels(window, pixels, width, height);
}

GlTarget GlTargetForWindow(WindowBackend& backend, NativeWindow window) { return backend.GlTargetOf(window); }

}  // namespace platform

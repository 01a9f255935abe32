#pragma once
// The in-memory pictures of windows no display shows (the headless back-end's
// and any window whose system cannot be drawn to or read back): one
// framebuffer per window at its client size. The system halves of
// WindowPixels hand such windows here. GUI thread.
#include "platform/gl/GlContext.h"
#include "platform/window/WindowBackend.h"

#include <cstdint>
#include <vector>

namespace platform {

bool PresentMemoryPixels(WindowBackend& backend, NativeWindow window, int32_t x, int32_t y, int32_t width,
                         int32_t height, const uint32_t* pixels, int32_t stride);
bool ReadMemoryPixels(WindowBackend& backend, NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width,
                      int32_t& height);
// An offscreen GL target of the window's size whose frames land in its
// memory picture.
GlTarget MemoryGlTarget(WindowBackend& backend, NativeWindow window);

}  // namespace platform

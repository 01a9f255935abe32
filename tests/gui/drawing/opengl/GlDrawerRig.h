#pragma once
// A GL drawer on an offscreen EGL context (Mesa's software rasteriser) whose
// presented frames land in a picture; tests skip where no context can be had.
#include "gui/drawing/opengl/KDrawerOpenGL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct PresentedPicture {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline platform::GlTarget OffscreenTarget(PresentedPicture& into, int32_t width, int32_t height) {
    platform::GlTarget target;
    target.width = width;
    target.height = height;
    target.sink = [&into](const uint32_t* pixels, int32_t w, int32_t h) {
        into.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h);
        into.width = w;
        into.height = h;
    };
    return target;
}

// In a test body or SetUp: GTEST_SKIP unless the drawer got a context.
#define VEXHOLT_GL_CONTEXT_OR_SKIP(drawer, target)                                               \
    do {                                                                                         \
        if (!(drawer).CreateContext(target))                                                     \
            GTEST_SKIP() << "no offscreen OpenGL context: " << (drawer).GetErrorText().ToUtf8(); \
    } while (0)

#pragma once
// The context back-ends behind CreateGlContext (private to gl/): what their
// window contexts share, the count of shared contexts made, the system's
// choice of back-end, and the entry points of Linux's two (WGL's, on
// Windows, live in GlContextWin32.cpp).
#include "platform/gl/GlContext.h"

namespace platform {

// A window's context: its drawable follows the window, so a new size is only
// kept.
class GlWindowContext : public GlContext {
public:
    bool SetSize(int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        return true;
    }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }

protected:
    GlWindowContext(GlTarget::Kind kind, int32_t width, int32_t height)
        : GlContext(kind), width_(width), height_(height) {}

private:
    int32_t width_;
    int32_t height_;
};

// Each back-end calls it when it has made a new shared context.
void CountNewSharedGlContext();

// The context of the system's back-end for the target, once GL is known to
// be available (GlContextShared.cpp checks): GLX for an X11 window, else EGL
// offscreen (GlContext.cpp); WGL for a Win32 window, else none
// (GlContextWin32.cpp). nullptr with the reason in error on failure.
std::unique_ptr<GlContext> CreateSystemGlContext(const GlTarget& target, std::string& error);

// The system's part of GlTargetIsSurelySoftware: GLX's server extensions for
// an X11 window, the render nodes for EGL offscreen (GlContext.cpp); never on
// Windows.
bool SystemGlTargetIsSurelySoftware(const GlTarget& target);
bool X11ServerIsSurelySoftware(void* display);
bool EglOffscreenIsSurelySoftware();

std::unique_ptr<GlContext> CreateEglOffscreenContext(const GlTarget& target, std::string& error);
bool HasSharedEglContext();
void ReleaseSharedEglContext();

std::unique_ptr<GlContext> CreateGlxWindowContext(const GlTarget& target, std::string& error);
bool HasSharedGlxContext();
void ReleaseSharedGlxContext();

}  // namespace platform

// Offscreen contexts through EGL on Mesa's surfaceless platform: no window
// system, so tests and the headless back-end get real GL (llvmpipe without a
// GPU). The shared context has no drawable at all; a window context draws into
// a pbuffer of its size, read back on present.
#include "platform/gl/GlContextBackends.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <dirent.h>

#include <cstring>
#include <vector>

namespace platform {
namespace {

struct EglShared {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
};

EglShared& Shared() {
    static EglShared shared;
    return shared;
}

EGLDisplay OpenSurfacelessDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// Whether a folder of /dev holds an entry whose name starts with prefix.
bool DeviceEntryExists(const char* folder, const char* prefix) {
    DIR* dir = opendir(folder);
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir))
        if (std::strncmp(entry->d_name, prefix, std::strlen(prefix)) == 0) {
            found = true;
            break;
        }
    closedir(dir);
    return found;
}

}  // namespace

bool EglOffscreenIsSurelySoftware() {
    // The surfaceless platform draws on a GPU through its render node; a
    // vendor's own driver or a virtual machine's bridge has a device of its
    // own. Without any of them only a software rasteriser is left.
    return !DeviceEntryExists("/dev/dri", "renderD") && !DeviceEntryExists("/dev", "nvidia") &&
           !DeviceEntryExists("/dev", "dxg");
}

namespace {

bool EnsureShared(std::string& error) {
    EglShared& shared = Shared();
    if (shared.context != EGL_NO_CONTEXT) return true;
    if (shared.display != EGL_NO_DISPLAY) {
        shared.context = eglCreateContext(shared.display, shared.config, EGL_NO_CONTEXT, nullptr);
        if (shared.context != EGL_NO_CONTEXT) {
            CountNewSharedGlContext();
            return true;
        }
        error = "Error creating global device context. ";
        return false;
    }
    EGLDisplay display = OpenSurfacelessDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = "Error opening OpenGL library. ";
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(display);
        error = "Error opening OpenGL library. ";
        return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        eglTerminate(display);
        error = "Error retrieving OpenGL pixel format. ";
        return false;
    }
    // No version asked: the highest compatibility-profile version there is.
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        error = "Error creating global device context. ";
        return false;
    }
    shared.display = display;
    shared.config = config;
    shared.context = context;
    CountNewSharedGlContext();
    return true;
}

class EglOffscreenContext final : public GlContext {
public:
    EglOffscreenContext(EGLContext context, GlPresentSink sink)
        : GlContext(GlTarget::Kind::Offscreen), context_(context), sink_(std::move(sink)) {}

    ~EglOffscreenContext() override {
        EGLDisplay display = Shared().display;
        if (eglGetCurrentContext() == context_) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display, surface_);
        eglDestroyContext(display, context_);
    }

    bool MakeCurrent() override {
        eglBindAPI(EGL_OPENGL_API);
        return eglMakeCurrent(Shared().display, surface_, surface_, context_) == EGL_TRUE;
    }

    void ReleaseCurrent() override { eglMakeCurrent(Shared().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

    bool Present() override {
        glFinish();
        if (sink_ && width_ > 0 && height_ > 0) {
            std::vector<uint32_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_));
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
            // GL's rows run bottom first.
            std::vector<uint32_t> flipped(pixels.size());
            for (int32_t y = 0; y < height_; ++y) {
                const uint32_t* from = pixels.data() + static_cast<size_t>(height_ - 1 - y) * width_;
                std::copy(from, from + width_, flipped.data() + static_cast<size_t>(y) * width_);
            }
            sink_(flipped.data(), width_, height_);
        }
        return true;
    }

    bool SetSize(int32_t width, int32_t height) override {
        if (width < 1) width = 1;
        if (height < 1) height = 1;
        if (surface_ != EGL_NO_SURFACE && width == width_ && height == height_) return true;
        EglShared& shared = Shared();
        const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(shared.display, shared.config, attributes);
        if (surface == EGL_NO_SURFACE) return false;
        const bool current = eglGetCurrentContext() == context_;
        if (surface_ != EGL_NO_SURFACE) {
            if (current) eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroySurface(shared.display, surface_);
        }
        surface_ = surface;
        width_ = width;
        height_ = height;
        if (current) MakeCurrent();
        return true;
    }

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }

private:
    EGLContext context_;
    EGLSurface surface_ = EGL_NO_SURFACE;
    GlPresentSink sink_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace

std::unique_ptr<GlContext> CreateEglOffscreenContext(const GlTarget& target, std::string& error) {
    if (!EnsureShared(error)) return nullptr;
    EglShared& shared = Shared();
    EGLContext context = eglCreateContext(shared.display, shared.config, shared.context, nullptr);
    if (context == EGL_NO_CONTEXT) {
        error = "Error creating OpenGL context. ";
        return nullptr;
    }
    auto result = std::make_unique<EglOffscreenContext>(context, target.sink);
    if (!result->SetSize(target.width, target.height)) {
        error = "Error creating OpenGL surface. ";
        return nullptr;
    }
    return result;
}

bool HasSharedEglContext() { return Shared().context != EGL_NO_CONTEXT; }

void ReleaseSharedEglContext() {
    EglShared& shared = Shared();
    if (shared.context == EGL_NO_CONTEXT) return;
    if (eglGetCurrentContext() == shared.context)
        eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(shared.display, shared.context);
    // The display stays initialised: it is the process's one surfaceless
    // display, and the driver does not give everything back when it is
    // terminated and initialised again.
    shared.context = EGL_NO_CONTEXT;
}

}  // namespace platform

#include "platform/gl/GlContext.h"

#include "platform/gl/GlContextBackends.h"

#include <GL/glew.h>

#include <cstdlib>

namespace platform {

std::unique_ptr<GlContext> CreateSystemGlContext(const GlTarget& target, std::string& error) {
    if (target.kind == GlTarget::Kind::X11Window) return CreateGlxWindowContext(target, error);
    return CreateEglOffscreenContext(target, error);
}

bool SystemGlTargetIsSurelySoftware(const GlTarget& target) {
    // A driver chosen by hand may be anything: only a context tells.
    for (const char* name : {"LIBGL_ALWAYS_INDIRECT", "MESA_LOADER_DRIVER_OVERRIDE", "GALLIUM_DRIVER",
                             "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES"})
        if (std::getenv(name) != nullptr) return false;
    if (target.kind == GlTarget::Kind::X11Window) return target.display && X11ServerIsSurelySoftware(target.display);
    return EglOffscreenIsSurelySoftware();
}

bool HasSharedGlContext(GlTarget::Kind kind) {
    return kind == GlTarget::Kind::X11Window ? HasSharedGlxContext() : HasSharedEglContext();
}

void ReleaseSharedGlContexts() {
    ReleaseSharedGlxContext();
    ReleaseSharedEglContext();
}

bool InitializeGlExtensions() {
    // Debian's GLEW looks its entry points up through GLX; under EGL it loads
    // them, then answers that it found no GLX display.
    const GLenum result = glewInit();
    return result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
}

}  // namespace platform

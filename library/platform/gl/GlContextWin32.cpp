#include "platform/gl/GlContext.h"

#include <GL/glew.h>

namespace platform {

namespace {

std::string& UnavailableText() {
    static std::string text;
    return text;
}

}  // namespace

void SetUnavailableGlBackend(const std::string& systemText) { UnavailableText() = systemText; }

std::unique_ptr<GlContext> CreateGlContext(const GlTarget& target, std::string& error) {
    error.clear();
    if (!UnavailableText().empty()) {
        error = "Error opening OpenGL library. " + UnavailableText();
        return nullptr;
    }
    // The contexts of Windows (WGL on a window's device context) come with
    // its window system; until then every window paints in software.
    (void)target;
    error = "Error opening OpenGL library. No OpenGL contexts on this system yet.";
    return nullptr;
}

bool HasSharedGlContext(GlTarget::Kind) { return false; }

void ReleaseSharedGlContexts() {}

bool InitializeGlExtensions() { return glewInit() == GLEW_OK; }

bool GlFramebufferObjectsAvailable() {
    return GLEW_ARB_framebuffer_object && glGenFramebuffers && glBindFramebuffer && glDeleteFramebuffers &&
           glFramebufferTexture2D && glCheckFramebufferStatus;
}

}  // namespace platform

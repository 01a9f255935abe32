// What making a GL context does the same on every system: the test hook that
// makes GL unavailable, then the system's back-end.
#include "platform/gl/GlContext.h"
#include "platform/gl/GlContextBackends.h"

#include <GL/glew.h>

namespace platform {
namespace {

std::string& UnavailableText() {
    static std::string text;
    return text;
}

bool quickSoftwareCheck = true;

}  // namespace

bool GlTargetIsSurelySoftware(const GlTarget& target) {
    return quickSoftwareCheck && UnavailableText().empty() && SystemGlTargetIsSurelySoftware(target);
}

void SetQuickSoftwareCheck(bool on) { quickSoftwareCheck = on; }

void SetUnavailableGlBackend(const std::string& systemText) { UnavailableText() = systemText; }

std::unique_ptr<GlContext> CreateGlContext(const GlTarget& target, std::string& error) {
    error.clear();
    if (!UnavailableText().empty()) {
        error = "Error opening OpenGL library. " + UnavailableText();
        return nullptr;
    }
    return CreateSystemGlContext(target, error);
}

bool GlFramebufferObjectsAvailable() {
    return GLEW_ARB_framebuffer_object && glGenFramebuffers && glBindFramebuffer && glDeleteFramebuffers &&
           glFramebufferTexture2D && glCheckFramebufferStatus;
}

}  // namespace platform

#ifdef _WIN32
// GLU's declarations need the system's calling-convention macros, which
// glew.h takes back after itself: the system's headers come first.
#include <windows.h>
#endif
#include "platform/gl/GlFunctions.h"

#include <GL/glu.h>

namespace platform {
namespace {

GlFunctions MakeReal() {
    GlFunctions table;
#define VEXHOLT_GL_REAL(name, params, args) table.name = [] params { gl##name args; };
    VEXHOLT_GL_VOID_FUNCTIONS(VEXHOLT_GL_REAL)
#undef VEXHOLT_GL_REAL
    table.GetError = [] { return glGetError(); };
    table.CheckFramebufferStatus = [](GLenum target) { return glCheckFramebufferStatus(target); };
    return table;
}

const GlFunctions* current = nullptr;

}  // namespace

const GlFunctions& RealGl() {
    static const GlFunctions real = MakeReal();
    return real;
}

const GlFunctions& Gl() { return current ? *current : RealGl(); }

void SetGlFunctions(const GlFunctions* table) { current = table; }

const char* GlErrorText(GLenum error) {
    const GLubyte* text = gluErrorString(error);
    return text ? reinterpret_cast<const char*>(text) : "unknown error";
}

namespace {
std::string& ReportedRenderer() {
    static std::string name;
    return name;
}
}  // namespace

void SetReportedGlRenderer(const std::string& renderer) { ReportedRenderer() = renderer; }

std::string CurrentGlRenderer() {
    const GLubyte* text = glGetString(GL_RENDERER);
    if (text && !ReportedRenderer().empty()) return ReportedRenderer();
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

bool IsSoftwareRasteriser(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace platform

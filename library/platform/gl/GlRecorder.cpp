#include "platform/gl/GlRecorder.h"

#include <cstring>

namespace platform {
namespace {

GlRecorder* active = nullptr;

size_t BytesPerPixel(GLenum format) {
    switch (format) {
    case GL_ALPHA: return 1;
    case GL_RGB: return 3;
    default: return 4;
    }
}

// Names made (by the real entry point, or counted up) and kept as live.
void Generate(const char* name, GLsizei n, GLuint* names, void (*real)(GLsizei, GLuint*), std::set<GLuint>& live) {
    active->Record(name, n);
    if (active->Forwarding())
        real(n, names);
    else
        for (GLsizei i = 0; i < n; ++i) names[i] = active->NextName();
    live.insert(names, names + n);
}

void Delete(const char* name, GLsizei n, const GLuint* names, void (*real)(GLsizei, const GLuint*),
            std::set<GLuint>& live) {
    active->Record(name, n);
    if (active->Forwarding()) real(n, names);
    for (GLsizei i = 0; i < n; ++i) live.erase(names[i]);
}

}  // namespace

GlRecorder* GlRecorder::Active() { return active; }

GlRecorder::GlRecorder(bool forward) : forward_(forward) {
#define VEXHOLT_GL_RECORD(name, params, args)             \
    table_.name = [] params {                             \
        active->Record(#name VEXHOLT_GL_COMMA_ARGS args); \
        if (active->Forwarding()) RealGl().name args;     \
    };
#define VEXHOLT_GL_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
    VEXHOLT_GL_VOID_FUNCTIONS(VEXHOLT_GL_RECORD)
#undef VEXHOLT_GL_RECORD
#undef VEXHOLT_GL_COMMA_ARGS
    table_.GenTextures = [](GLsizei n, GLuint* names) {
        Generate("GenTextures", n, names, RealGl().GenTextures, active->liveTextures);
    };
    table_.DeleteTextures = [](GLsizei n, const GLuint* names) {
        Delete("DeleteTextures", n, names, RealGl().DeleteTextures, active->liveTextures);
    };
    table_.GenFramebuffers = [](GLsizei n, GLuint* names) {
        Generate("GenFramebuffers", n, names, RealGl().GenFramebuffers, active->liveFramebuffers);
    };
    table_.DeleteFramebuffers = [](GLsizei n, const GLuint* names) {
        Delete("DeleteFramebuffers", n, names, RealGl().DeleteFramebuffers, active->liveFramebuffers);
    };
    table_.TexImage2D = [](GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                           GLenum format, GLenum type, const void* data) {
        active->Record("TexImage2D", target, level, internal, w, h, border, format, type);
        if (active->keepCalls) {
            GlUpload upload{internal, w, h, format, {}};
            if (data) {
                const auto* bytes = static_cast<const uint8_t*>(data);
                upload.bytes.assign(bytes, bytes + static_cast<size_t>(w) * h * BytesPerPixel(format));
            }
            active->uploads.push_back(std::move(upload));
        }
        if (active->Forwarding()) RealGl().TexImage2D(target, level, internal, w, h, border, format, type, data);
    };
    table_.GetIntegerv = [](GLenum name, GLint* out) {
        active->Record("GetIntegerv", name);
        if (active->Forwarding())
            RealGl().GetIntegerv(name, out);
        else
            *out = name == GL_MAX_TEXTURE_SIZE ? 8192 : 0;
    };
    table_.GetError = [] {
        active->Record("GetError");
        GLenum error = GL_NO_ERROR;
        if (active->Forwarding()) error = RealGl().GetError();
        if (!active->errors.empty()) {
            error = active->errors.front();
            active->errors.pop_front();
        }
        return error;
    };
    table_.CheckFramebufferStatus = [](GLenum target) {
        active->Record("CheckFramebufferStatus", target);
        return active->Forwarding() ? RealGl().CheckFramebufferStatus(target) : GLenum{GL_FRAMEBUFFER_COMPLETE};
    };
    active = this;
    SetGlFunctions(&table_);
}

GlRecorder::~GlRecorder() {
    SetGlFunctions(nullptr);
    active = nullptr;
}

void GlRecorder::Clear() {
    calls.clear();
    uploads.clear();
}

std::vector<GlCall> GlRecorder::Named(const char* name) const {
    std::vector<GlCall> out;
    for (const GlCall& call : calls)
        if (std::strcmp(call.name, name) == 0) out.push_back(call);
    return out;
}

int32_t GlRecorder::CountOf(const char* name) const { return static_cast<int32_t>(Named(name).size()); }

}  // namespace platform

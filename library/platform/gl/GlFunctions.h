#pragma once
// The OpenGL entry points the GL drawer and the window layer's GL set-up
// call, as one table of function pointers. The table in use is the real one
// (OpenGL 1.1 and the GLEW-loaded framebuffer entry points, looked up at each
// call, so it is valid before glewInit) unless a recorder replaced it: tests
// and benchmarks see every call with its arguments, and may forward them to
// the real table.
#include <GL/glew.h>

#include <string>

// void entry points: return type, name (without the gl prefix), parameters,
// arguments.
#define VEXHOLT_GL_VOID_FUNCTIONS(X)                                                                               \
    X(Begin, (GLenum mode), (mode))                                                                                \
    X(End, (), ())                                                                                                 \
    X(Vertex2i, (GLint x, GLint y), (x, y))                                                                        \
    X(Vertex2f, (GLfloat x, GLfloat y), (x, y))                                                                    \
    X(TexCoord2f, (GLfloat s, GLfloat t), (s, t))                                                                  \
    X(Color4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))                                        \
    X(BlendFunc, (GLenum s, GLenum d), (s, d))                                                                     \
    X(Enable, (GLenum cap), (cap))                                                                                 \
    X(Disable, (GLenum cap), (cap))                                                                                \
    X(Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                             \
    X(Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                            \
    X(MatrixMode, (GLenum mode), (mode))                                                                           \
    X(LoadIdentity, (), ())                                                                                        \
    X(Ortho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f), (l, r, b, t, n, f))         \
    X(Translatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                                    \
    X(ClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a))                                  \
    X(Clear, (GLbitfield mask), (mask))                                                                            \
    X(LineWidth, (GLfloat width), (width))                                                                         \
    X(BindTexture, (GLenum target, GLuint name), (target, name))                                                   \
    X(TexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))                             \
    X(TexImage2D,                                                                                                  \
      (GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type, \
       const void* data),                                                                                          \
      (target, level, internal, w, h, border, format, type, data))                                                 \
    X(TexEnvi, (GLenum target, GLenum name, GLint value), (target, name, value))                                   \
    X(GenTextures, (GLsizei n, GLuint * names), (n, names))                                                        \
    X(DeleteTextures, (GLsizei n, const GLuint* names), (n, names))                                                \
    X(PixelStorei, (GLenum name, GLint value), (name, value))                                                      \
    X(ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* data),                \
      (x, y, w, h, format, type, data))                                                                            \
    X(ReadBuffer, (GLenum mode), (mode))                                                                           \
    X(Flush, (), ())                                                                                               \
    X(Hint, (GLenum target, GLenum mode), (target, mode))                                                          \
    X(EnableClientState, (GLenum array), (array))                                                                  \
    X(DisableClientState, (GLenum array), (array))                                                                 \
    X(VertexPointer, (GLint size, GLenum type, GLsizei stride, const void* data), (size, type, stride, data))      \
    X(ColorPointer, (GLint size, GLenum type, GLsizei stride, const void* data), (size, type, stride, data))       \
    X(DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                                 \
    X(ShadeModel, (GLenum mode), (mode))                                                                           \
    X(GetIntegerv, (GLenum name, GLint * out), (name, out))                                                        \
    X(BindFramebuffer, (GLenum target, GLuint name), (target, name))                                               \
    X(GenFramebuffers, (GLsizei n, GLuint * names), (n, names))                                                    \
    X(DeleteFramebuffers, (GLsizei n, const GLuint* names), (n, names))                                            \
    X(FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),     \
      (target, attachment, textarget, texture, level))                                                             \
    X(DrawBuffers, (GLsizei n, const GLenum* buffers), (n, buffers))

namespace platform {

struct GlFunctions {
#define VEXHOLT_GL_MEMBER(name, params, args) void(*name) params = nullptr;
    VEXHOLT_GL_VOID_FUNCTIONS(VEXHOLT_GL_MEMBER)
#undef VEXHOLT_GL_MEMBER
    GLenum (*GetError)() = nullptr;
    GLenum (*CheckFramebufferStatus)(GLenum target) = nullptr;
};

// The real entry points.
const GlFunctions& RealGl();
// The table in use (the real one unless replaced).
const GlFunctions& Gl();
// Replaces the table in use (nullptr: back to the real one). GUI thread, with
// no frame open.
void SetGlFunctions(const GlFunctions* table);

// The GLU text of an OpenGL error code.
const char* GlErrorText(GLenum error);

// The current context's renderer as the driver names it ("llvmpipe (LLVM
// 15.0.6, 256 bits)"); empty without a current context.
std::string CurrentGlRenderer();
// A test hook: while not empty, CurrentGlRenderer answers this name for any
// current context (a hardware renderer where the machine has only Mesa's).
void SetReportedGlRenderer(const std::string& renderer);
// Whether a renderer is one of Mesa's software rasterisers ("llvmpipe",
// "softpipe", "swrast"), which draw on the processor, more slowly than the
// software drawer.
bool IsSoftwareRasteriser(const std::string& renderer);

}  // namespace platform

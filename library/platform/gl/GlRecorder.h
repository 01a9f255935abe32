#pragma once
// A recording OpenGL function table for exact-call tests and call counts.
// While a recorder lives it is the table in use (Gl()); each call is kept
// with its arguments (pointers as 0) and, when forwarding, passed on to the
// real entry points. Without forwarding no context is needed: generated names
// count up from 1, glGetError answers the queued errors (else no error), the
// framebuffer status is complete and GL_MAX_TEXTURE_SIZE is 8192. Texture
// names and framebuffer names are tracked from generation to deletion, so a
// test can see what was left behind. One recorder at a time, GUI thread.
#include "platform/gl/GlFunctions.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace platform {

struct GlCall {
    const char* name = "";
    int32_t count = 0;
    double args[9] = {};
};

struct GlUpload {
    GLint internalFormat = 0;
    GLsizei width = 0;
    GLsizei height = 0;
    GLenum format = 0;
    std::vector<uint8_t> bytes;  // tightly packed rows, bottom row of GL first
};

class GlRecorder {
public:
    explicit GlRecorder(bool forward);
    ~GlRecorder();
    GlRecorder(const GlRecorder&) = delete;
    GlRecorder& operator=(const GlRecorder&) = delete;

    // Forgets the calls and uploads (not the live names).
    void Clear();
    // Calls with that name, in order.
    std::vector<GlCall> Named(const char* name) const;
    int32_t CountOf(const char* name) const;
    // Every call so far, kept or not.
    int64_t TotalCalls() const { return total_; }

    // Off: only TotalCalls counts (benchmarks).
    bool keepCalls = true;
    std::vector<GlCall> calls;
    std::vector<GlUpload> uploads;
    std::deque<GLenum> errors;  // answered by glGetError first
    std::set<GLuint> liveTextures;
    std::set<GLuint> liveFramebuffers;

    // The recorder in use (internal to the table).
    static GlRecorder* Active();
    template <typename... A>
    void Record(const char* name, A... arguments);
    bool Forwarding() const { return forward_; }
    GLuint NextName() { return nextName_++; }

private:
    GlFunctions table_;
    bool forward_;
    int64_t total_ = 0;
    GLuint nextName_ = 1;
};

template <typename T>
double GlArgument(T value) {
    if constexpr (std::is_pointer_v<T>)
        return 0.0;
    else
        return static_cast<double>(value);
}

template <typename... A>
void GlRecorder::Record(const char* name, A... arguments) {
    ++total_;
    if (!keepCalls) return;
    GlCall call;
    call.name = name;
    call.count = static_cast<int32_t>(sizeof...(A));
    int32_t i = 0;
    ((call.args[i++] = GlArgument(arguments)), ...);
    (void)i;
    calls.push_back(call);
}

}  // namespace platform

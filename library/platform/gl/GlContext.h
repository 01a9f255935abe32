#pragma once
// OpenGL contexts as the drawers need them: one context per window, sharing
// its objects (textures, framebuffers) with one process-wide shared context
// that is made on first use. Three kinds:
//   - an X11 window, through GLX (the window's visual fixes the pixel format);
//   - a Win32 window, through WGL on the window's device context (one pixel
//     format for every window; the shared context lives on a hidden
//     background window until ReleaseSharedGlContexts);
//   - an offscreen drawable, through EGL on Mesa's surfaceless platform: a
//     pbuffer of the target's size, whose pixels go to a sink on each present
//     (the headless window back-end's framebuffer, tests). Linux only.
// All are compatibility-profile contexts, so the drawers may use the fixed
// function pipeline. Everything here runs on the GUI thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Receives the presented picture: width * height pixels of 32 bits in memory
// order B, G, R, A, rows top first.
using GlPresentSink = std::function<void(const uint32_t* pixels, int32_t width, int32_t height)>;

struct GlTarget {
    enum class Kind { X11Window, Win32Window, Offscreen };
    Kind kind = Kind::Offscreen;
    // X11Window: the connection (Display*) and the window id. Win32Window:
    // the window (its HWND as a number).
    void* display = nullptr;
    uint64_t window = 0;
    // Offscreen: the drawable's first size (at least 1 x 1) and where the
    // presented pixels go (none: presenting only finishes the frame).
    int32_t width = 1;
    int32_t height = 1;
    GlPresentSink sink;
};

class GlContext {
public:
    virtual ~GlContext() = default;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes the context current on the calling thread with its drawable.
    virtual bool MakeCurrent() = 0;
    // Makes no context current on the calling thread.
    virtual void ReleaseCurrent() = 0;
    // Shows the frame (swaps, or hands an offscreen picture to its sink).
    // The context must be current.
    virtual bool Present() = 0;
    // The drawable's size in pixels. An offscreen drawable is remade for a new
    // size (its picture is lost); a window's follows the window.
    virtual bool SetSize(int32_t width, int32_t height) = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    GlTarget::Kind Kind() const { return kind_; }

protected:
    explicit GlContext(GlTarget::Kind kind) : kind_(kind) {}

private:
    GlTarget::Kind kind_;
};

// A context for the target sharing objects with the shared context of its
// kind (made first when there is none). nullptr on failure, with the reason in
// error ("Error opening OpenGL library. ", "Error creating global device
// context. ", "Error retrieving OpenGL pixel format. ", ...; on Windows
// followed by the system's text for its last error).
std::unique_ptr<GlContext> CreateGlContext(const GlTarget& target, std::string& error);

// A back-end that cannot give any context: while set, every CreateGlContext
// fails with "Error opening OpenGL library. " followed by the system text
// (for proving the fall-back to the software drawer). Empty: the real ones.
void SetUnavailableGlBackend(const std::string& systemText);

// Whether every context for the target would be drawn by a software
// rasteriser, known without loading a GL driver: true when the system offers
// no device one could draw through (an X server without direct rendering,
// a machine without render nodes), false when it may or when it cannot tell
// (then only a context's renderer says). Cheap: at most one round trip to
// the X server. Off (always false) while SetQuickSoftwareCheck(false).
bool GlTargetIsSurelySoftware(const GlTarget& target);
// Benchmarks and tests turn the quick check off to measure or prove the
// answer a context gives.
void SetQuickSoftwareCheck(bool on);

// The shared contexts made so far (for tests: objects made in one window
// context are visible in another).
bool HasSharedGlContext(GlTarget::Kind kind);

// Releases the shared contexts. Every window context must be gone first; the
// next CreateGlContext makes them again.
void ReleaseSharedGlContexts();

// Counts the shared contexts made so far, of every kind. When it changes, the
// objects that earlier contexts shared (textures above all) are gone with
// them: a name kept from before names nothing, or another object, in the new
// contexts. An X11 window's shared context goes with the last window context
// of its connection, while the objects' owners may live on.
uint64_t SharedGlContextGeneration();

// Loads the extension entry points (GLEW) for the current context. Returns
// true when they are usable: GLEW's own success, or the answer that it found
// no GLX display after loading them (an EGL context).
bool InitializeGlExtensions();

// Whether the current context offers framebuffer objects with all their entry
// points (after InitializeGlExtensions).
bool GlFramebufferObjectsAvailable();

}  // namespace platform

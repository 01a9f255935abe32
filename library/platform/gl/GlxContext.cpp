// Window contexts through GLX. An X11 window's visual is fixed when the
// window is made, so the pixel format is the frame-buffer configuration that
// has the window's visual. The shared context lives on a small unmapped window
// of its own on the connection of the first window, as long as that
// connection has window contexts (contexts share objects only on one
// connection, and a connection may close once its windows are gone).
#include "platform/gl/GlContextBackends.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <string>

namespace platform {
namespace {

struct GlxShared {
    Display* display = nullptr;
    GLXFBConfig config = nullptr;
    Window window = 0;
    Colormap colormap = 0;
    GLXContext context = nullptr;
    int32_t windows = 0;  // live window contexts sharing with it
};

GlxShared& Shared() {
    static GlxShared shared;
    return shared;
}

// The double-buffered RGBA configuration whose visual is the window's.
GLXFBConfig ConfigForWindow(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return nullptr;
    const VisualID wanted = XVisualIDFromVisual(attributes.visual);
    const int screen = XScreenNumberOfScreen(attributes.screen);
    const int wantedAttributes[] = {
        GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, wantedAttributes, &count);
    GLXFBConfig chosen = nullptr;
    for (int i = 0; configs && i < count && !chosen; ++i) {
        int visual = 0;
        if (glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &visual) == Success &&
            static_cast<VisualID>(visual) == wanted)
            chosen = configs[i];
    }
    if (configs) XFree(configs);
    return chosen;
}

bool EnsureShared(Display* display, GLXFBConfig config, std::string& error) {
    GlxShared& shared = Shared();
    if (shared.context) {
        if (shared.display == display) return true;
        error = "Error creating global device context. ";
        return false;
    }
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase)) {
        error = "Error opening OpenGL library. ";
        return false;
    }
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (!visual) {
        error = "Error retrieving OpenGL pixel format. ";
        return false;
    }
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    attributes.border_pixel = 0;
    const Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                                        CWColormap | CWBorderPixel, &attributes);
    XFree(visual);
    GLXContext context = window ? glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True) : nullptr;
    if (!context) {
        if (window) XDestroyWindow(display, window);
        XFreeColormap(display, attributes.colormap);
        error = "Error creating global device context. ";
        return false;
    }
    shared.display = display;
    shared.config = config;
    shared.window = window;
    shared.colormap = attributes.colormap;
    shared.context = context;
    CountNewSharedGlContext();
    return true;
}

// The window's size now (0 x 0 when it cannot be read).
XWindowAttributes AttributesOf(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) attributes.width = attributes.height = 0;
    return attributes;
}

class GlxWindowContext final : public GlWindowContext {
public:
    GlxWindowContext(Display* display, Window window, GLXFBConfig config, GLXContext context,
                     const XWindowAttributes& attributes)
        : GlWindowContext(GlTarget::Kind::X11Window, attributes.width, attributes.height),
          display_(display),
          // The window as a GLX drawable of its own, so that the driver's
          // state for it goes with this context.
          drawable_(glXCreateWindow(display, config, window, nullptr)),
          context_(context),
          firstWidth_(attributes.width),
          firstHeight_(attributes.height) {}

    ~GlxWindowContext() override {
        if (glXGetCurrentContext() == context_) glXMakeContextCurrent(display_, None, None, nullptr);
        glXDestroyContext(display_, context_);
        if (drawable_) glXDestroyWindow(display_, drawable_);
        if (--Shared().windows <= 0) ReleaseSharedGlxContext();
    }

    bool MakeCurrent() override {
        if (!drawable_ || glXMakeContextCurrent(display_, drawable_, drawable_, context_) != True) return false;
        // Mesa's software rasteriser reads a window's size when the drawable
        // is first bound (the window's set-up, at the size it was created
        // with) and again only after a swap: a window sized before its first
        // frame would draw that frame into buffers of the first size, the
        // rest of the window black, and stay so until something repaints it.
        // A swap of the empty frame first makes the driver read the size.
        if (!swapped_ && (Width() != firstWidth_ || Height() != firstHeight_)) {
            glXSwapBuffers(display_, drawable_);
            swapped_ = true;
        }
        return true;
    }
    void ReleaseCurrent() override { glXMakeContextCurrent(display_, None, None, nullptr); }
    bool Present() override {
        glXSwapBuffers(display_, drawable_);
        swapped_ = true;
        return true;
    }

private:
    Display* display_;
    GLXWindow drawable_;
    GLXContext context_;
    // The window's size when the context was made, and whether a frame was
    // swapped since.
    int32_t firstWidth_;
    int32_t firstHeight_;
    bool swapped_ = false;
};

}  // namespace

std::unique_ptr<GlContext> CreateGlxWindowContext(const GlTarget& target, std::string& error) {
    Display* display = static_cast<Display*>(target.display);
    if (!display || !target.window) {
        error = "Error creating OpenGL context. ";
        return nullptr;
    }
    GLXFBConfig config = ConfigForWindow(display, target.window);
    if (!config) {
        error = "Error retrieving OpenGL pixel format. ";
        return nullptr;
    }
    if (!EnsureShared(display, config, error)) return nullptr;
    GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, Shared().context, True);
    if (!context) {
        if (Shared().windows == 0) ReleaseSharedGlxContext();
        error = "Error creating OpenGL context. ";
        return nullptr;
    }
    ++Shared().windows;
    return std::make_unique<GlxWindowContext>(display, target.window, config, context,
                                              AttributesOf(display, target.window));
}

bool X11ServerIsSurelySoftware(void* connection) {
    // GLX draws on a GPU through the server's direct rendering extensions (or
    // a vendor's own); a server with GLX but none of them (a virtual frame
    // buffer, a remote display) leaves the client's software rasteriser.
    Display* display = static_cast<Display*>(connection);
    int count = 0;
    char** names = XListExtensions(display, &count);
    if (!names) return false;
    bool glx = false, direct = false;
    for (int i = 0; i < count; ++i) {
        const std::string name = names[i];
        glx = glx || name == "GLX";
        direct = direct || name == "DRI2" || name == "DRI3" || name == "NV-GLX";
    }
    XFreeExtensionList(names);
    return glx && !direct;
}

bool HasSharedGlxContext() { return Shared().context != nullptr; }

void ReleaseSharedGlxContext() {
    GlxShared& shared = Shared();
    if (!shared.context) return;
    if (glXGetCurrentContext() == shared.context) glXMakeContextCurrent(shared.display, None, None, nullptr);
    glXDestroyContext(shared.display, shared.context);
    XDestroyWindow(shared.display, shared.window);
    XFreeColormap(shared.display, shared.colormap);
    XFlush(shared.display);
    shared = GlxShared{};
}

}  // namespace platform

// Window contexts through WGL. Every window's device context gets the one
// pixel format chosen on a hidden background window, which also holds the
// global rendering context: each window's context joins the global one's
// object lists, so a texture made while any window's context is current is
// drawn in every window, and the lists outlive any one window. The OpenGL
// library is loaded once and never unloaded; the background window and the
// global context last until ReleaseSharedGlContexts. Windows has no offscreen
// kind here: such targets are refused.
#include "platform/gl/GlContextBackends.h"

#include "platform/runtime/WideText.h"
#include "platform/window/WindowBackend.h"

#include <windows.h>
// After the system header, whose calling-convention macros it needs.
#include <GL/glew.h>

namespace platform {

namespace {

HWND H(uint64_t window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

// Double-buffered RGBA windows with 24 colour and 16 depth bits; no alpha,
// accumulation, stencil or auxiliary buffers; the main plane.
PIXELFORMATDESCRIPTOR Descriptor() {
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cDepthBits = 16;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

struct WglShared {
    HMODULE library = nullptr;         // loaded once, never freed
    WindowBackend* backend = nullptr;  // the background window's
    NativeWindow window = 0;
    HDC deviceContext = nullptr;
    int pixelFormat = 0;  // 0 until chosen
    HGLRC context = nullptr;
};

WglShared& Shared() {
    static WglShared shared;
    return shared;
}

// The failure's words followed by the system's text for the last error (read
// before anything else may change it).
bool Fail(std::string& error, const char* what) {
    const DWORD code = ::GetLastError();
    error = std::string(what) + Win32ErrorText(code);
    return false;
}

// The library, the background window with its device context and pixel
// format, and the global context, each made the first time it is missing.
bool EnsureShared(std::string& error) {
    WglShared& shared = Shared();
    if (!shared.library) {
        shared.library = ::LoadLibraryW(L"opengl32.dll");
        if (!shared.library) return Fail(error, "Error opening OpenGL library. ");
    }
    if (shared.context) return true;
    if (!shared.window) {
        WindowBackend& backend = GetWindowBackend();
        shared.window = CreateBackgroundWindow(backend);
        if (!shared.window) {
            error = "Could not create temporary background window.";
            return false;
        }
        shared.backend = &backend;
    }
    if (!shared.deviceContext) {
        shared.deviceContext = ::GetDC(H(shared.window));
        if (!shared.deviceContext) return Fail(error, "Error creating global device context. ");
    }
    const PIXELFORMATDESCRIPTOR descriptor = Descriptor();
    if (!shared.pixelFormat) {
        shared.pixelFormat = ::ChoosePixelFormat(shared.deviceContext, &descriptor);
        if (!shared.pixelFormat) return Fail(error, "Error retrieving OpenGL pixel format. ");
    }
    if (!::SetPixelFormat(shared.deviceContext, shared.pixelFormat, &descriptor))
        return Fail(error, "Error initializing global device context. ");
    shared.context = ::wglCreateContext(shared.deviceContext);
    if (!shared.context) return Fail(error, "Error creating global OpenGL context. ");
    CountNewSharedGlContext();
    return true;
}

// The window's client area (empty when it cannot be read).
RECT ClientOf(HWND window) {
    RECT client{};
    if (!::GetClientRect(window, &client)) client = RECT{};
    return client;
}

class WglWindowContext final : public GlWindowContext {
public:
    WglWindowContext(HWND window, HDC deviceContext, HGLRC context, const RECT& client)
        : GlWindowContext(GlTarget::Kind::Win32Window, client.right - client.left, client.bottom - client.top),
          window_(window),
          deviceContext_(deviceContext),
          context_(context) {}

    ~WglWindowContext() override {
        if (::wglGetCurrentContext() == context_) ::wglMakeCurrent(nullptr, nullptr);
        ::wglDeleteContext(context_);
        ::ReleaseDC(window_, deviceContext_);
    }

    bool MakeCurrent() override { return ::wglMakeCurrent(deviceContext_, context_) != FALSE; }
    void ReleaseCurrent() override { ::wglMakeCurrent(nullptr, nullptr); }
    bool Present() override { return ::SwapBuffers(deviceContext_) != FALSE; }

private:
    HWND window_;
    HDC deviceContext_;  // the window's, for the context's life
    HGLRC context_;
};

std::unique_ptr<GlContext> CreateWglWindowContext(const GlTarget& target, std::string& error) {
    if (!EnsureShared(error)) return nullptr;
    const HWND window = H(target.window);
    HDC deviceContext = ::GetDC(window);
    const PIXELFORMATDESCRIPTOR descriptor = Descriptor();
    if (!::SetPixelFormat(deviceContext, Shared().pixelFormat, &descriptor)) {
        Fail(error, "Error initializing OpenGL pixel format. ");
        if (deviceContext) ::ReleaseDC(window, deviceContext);
        return nullptr;
    }
    HGLRC context = ::wglCreateContext(deviceContext);
    if (!context) {
        Fail(error, "Error creating OpenGL context. ");
        ::ReleaseDC(window, deviceContext);
        return nullptr;
    }
    if (!::wglShareLists(Shared().context, context)) {
        Fail(error, "Error joining OpenGL context to global. ");
        ::wglDeleteContext(context);
        ::ReleaseDC(window, deviceContext);
        return nullptr;
    }
    return std::make_unique<WglWindowContext>(window, deviceContext, context, ClientOf(window));
}

}  // namespace

std::unique_ptr<GlContext> CreateSystemGlContext(const GlTarget& target, std::string& error) {
    if (target.kind == GlTarget::Kind::Win32Window) return CreateWglWindowContext(target, error);
    // A window the system does not show (the headless back-end's) paints in
    // software.
    error = "Error creating OpenGL context. Offscreen contexts are not made on this system.";
    return nullptr;
}

bool SystemGlTargetIsSurelySoftware(const GlTarget&) { return false; }

bool HasSharedGlContext(GlTarget::Kind kind) {
    return kind == GlTarget::Kind::Win32Window && Shared().context != nullptr;
}

void ReleaseSharedGlContexts() {
    WglShared& shared = Shared();
    if (shared.context) {
        if (::wglGetCurrentContext() == shared.context) ::wglMakeCurrent(nullptr, nullptr);
        ::wglDeleteContext(shared.context);
    }
    if (shared.deviceContext) ::ReleaseDC(H(shared.window), shared.deviceContext);
    if (shared.window) shared.backend->DestroyWindow(shared.window);
    // The library stays loaded; a new background window chooses its format.
    const HMODULE library = shared.library;
    shared = WglShared{};
    shared.library = library;
}

bool InitializeGlExtensions() { return glewInit() == GLEW_OK; }

}  // namespace platform

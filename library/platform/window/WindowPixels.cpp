#include "platform/window/WindowPixels.h"

#include "platform/window/MemoryPixels.h"
#include "platform/window/X11WindowBackend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {
namespace {

bool PresentX11(X11WindowBackend& x11, NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height,
                const uint32_t* pixels, int32_t stride) {
    Display* display = x11.XDisplay();
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    // The pixels' own layout: a 32-bit TrueColor image over the caller's rows.
    XImage* image = XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(pixels)), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, stride * 4);
    if (!image) return false;
    GC gc = XCreateGC(display, window, 0, nullptr);
    XPutImage(display, window, gc, image, 0, 0, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(display, gc);
    image->data = nullptr;  // the caller's pixels
    XDestroyImage(image);
    XFlush(display);
    return true;
}

bool ReadX11(X11WindowBackend& x11, NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width,
             int32_t& height) {
    Display* display = x11.XDisplay();
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    width = attributes.width;
    height = attributes.height;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) | 0xFF000000u;
    XDestroyImage(image);
    return true;
}

}  // namespace

bool PresentWindowPixels(WindowBackend& backend, NativeWindow window, int32_t x, int32_t y, int32_t width,
                         int32_t height, const uint32_t* pixels, int32_t stride) {
    if (width <= 0 || height <= 0 || !pixels) return true;
    if (auto* x11 = dynamic_cast<X11WindowBackend*>(&backend))
        return PresentX11(*x11, window, x, y, width, height, pixels, stride);
    return PresentMemoryPixels(backend, window, x, y, width, height, pixels, stride);
}

bool ReadWindowPixels(WindowBackend& backend, NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width,
                      int32_t& height) {
    if (auto* x11 = dynamic_cast<X11WindowBackend*>(&backend)) return ReadX11(*x11, window, pixels, width, height);
    return ReadMemoryPixels(backend, window, pixels, width, height);
}

GlTarget GlTargetForWindow(WindowBackend& backend, NativeWindow window) {
    if (auto* x11 = dynamic_cast<X11WindowBackend*>(&backend)) {
        GlTarget target;
        target.kind = GlTarget::Kind::X11Window;
        target.display = x11->XDisplay();
        target.window = static_cast<unsigned long>(window);
        return target;
    }
    return MemoryGlTarget(backend, window);
}

}  // namespace platform

// The X11 back-end's pictures: through the server.
#include "platform/window/X11WindowBackend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {

bool X11WindowBackend::PresentPixels(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height,
                                     const uint32_t* pixels, int32_t stride) {
    Display* display = XDisplay();
    void* gc = nullptr;
    void* visual = nullptr;
    int depth = 0;
    if (!PresentTargetOf(window, gc, visual, depth)) return false;
    // The pixels' own layout: a 32-bit TrueColor image over the caller's rows.
    XImage* image = XCreateImage(display, static_cast<Visual*>(visual), static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(pixels)), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, stride * 4);
    if (!image) return false;
    XPutImage(display, window, static_cast<GC>(gc), image, 0, 0, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    image->data = nullptr;  // the caller's pixels
    XDestroyImage(image);
    if (width > 0 && height > 0)
        ShadeHostStrip(window, x, y + height, pixels[static_cast<size_t>(height - 1) * stride]);
    XFlush(display);
    return true;
}

bool X11WindowBackend::ReadPixels(NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    Display* display = XDisplay();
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

GlTarget X11WindowBackend::GlTargetOf(NativeWindow window) {
    GlTarget target;
    target.kind = GlTarget::Kind::X11Window;
    target.display = XDisplay();
    target.window = static_cast<unsigned long>(window);
    return target;
}

}  // namespace platform

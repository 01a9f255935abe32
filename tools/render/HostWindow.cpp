#include "HostWindow.h"

#include "HostPicture.h"
#include "platform/vst3/Vst3PlugView.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace render {
namespace {

Display* AsDisplay(void* display) { return static_cast<Display*>(display); }

// The window's pixels as rows of RGB bytes.
bool ReadPixels(Display* display, Window window, int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            out[0] = static_cast<uint8_t>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
            out[1] = static_cast<uint8_t>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
            out[2] = static_cast<uint8_t>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    }
    XDestroyImage(image);
    return true;
}

}  // namespace

HostWindow::~HostWindow() { Destroy(); }

bool HostWindow::Create(int32_t width, int32_t height, const std::string& title, std::string& error) {
    Destroy();
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        error = "no X display (set DISPLAY, or run under scripts/with_xvfb.sh)";
        return false;
    }
    Display* d = AsDisplay(display_);
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width > 0 ? width : 1),
                                  static_cast<unsigned>(height > 0 ? height : 1), 0, 0, 0);
    XStoreName(d, window_, title.c_str());
    XSelectInput(d, window_, StructureNotifyMask);
    XMapWindow(d, window_);
    // Wait until it is mapped: an editor embedded earlier would not show.
    for (;;) {
        XEvent event;
        XWindowEvent(d, window_, StructureNotifyMask, &event);
        if (event.type == MapNotify) break;
    }
    return true;
}

void HostWindow::Destroy() {
    if (display_ == nullptr) return;
    if (window_ != 0) XDestroyWindow(AsDisplay(display_), window_);
    XCloseDisplay(AsDisplay(display_));
    display_ = nullptr;
    window_ = 0;
}

int HostWindow::ConnectionFd() const { return display_ != nullptr ? ConnectionNumber(AsDisplay(display_)) : -1; }

void HostWindow::ProcessEvents() {
    if (display_ == nullptr) return;
    Display* d = AsDisplay(display_);
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
    }
}

void HostWindow::Resize(int32_t width, int32_t height) {
    if (window_ == 0 || width <= 0 || height <= 0) return;
    XResizeWindow(AsDisplay(display_), window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(AsDisplay(display_));
}

bool HostWindow::GetSize(int32_t& width, int32_t& height) const {
    if (window_ == 0) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(AsDisplay(display_), window_, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

void HostWindow::Sync() {
    if (display_ != nullptr) XSync(AsDisplay(display_), False);
}

bool HostWindow::WriteScreenshot(const std::string& path, std::string& error) const {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!ReadRgb(width, height, rgb)) {
        error = "could not read the window's pixels";
        return false;
    }
    return WriteRgbPng(path, width, height, rgb, error);
}

bool HostWindow::ReadRgb(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) const {
    return window_ != 0 && ReadPixels(AsDisplay(display_), window_, width, height, rgb);
}

bool HostWindow::Measure(double& meanBrightness, int32_t& colours) const {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!ReadRgb(width, height, rgb)) return false;
    return MeasureRgb(rgb, meanBrightness, colours);
}

const char* HostWindow::PlatformType() { return vst3::kPlatformTypeX11EmbedWindowID; }

}  // namespace render

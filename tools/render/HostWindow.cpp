#include "HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <set>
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
    if (window_ == 0 || !ReadPixels(AsDisplay(display_), window_, width, height, rgb)) {
        error = "could not read the window's pixels";
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "could not write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "could not encode " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) png_write_row(png, &rgb[static_cast<std::size_t>(y) * width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool HostWindow::Measure(double& meanBrightness, int32_t& colours) const {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (window_ == 0 || !ReadPixels(AsDisplay(display_), window_, width, height, rgb) || rgb.empty()) return false;
    double sum = 0.0;
    std::set<uint32_t> seen;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        sum += (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3.0;
        if (seen.size() < 4096) seen.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    }
    meanBrightness = sum / (static_cast<double>(rgb.size()) / 3.0);
    colours = static_cast<int32_t>(seen.size());
    return true;
}

}  // namespace render

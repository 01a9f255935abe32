#pragma once
// What the render host's editor tests share: the plug-in libraries they keep
// loaded, input given as a user gives it (XTest through the X server), and
// where their screenshots go. Needs the render host and Xlib.
#include "PluginHost.h"

// Before Xlib, whose None macro breaks GoogleTest's headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

// A library loaded once and kept for the program's life, as hosts keep the
// plug-ins they show (unloading is the other tests' business): the GL stack
// an editor brings loads libraries of its own that then stay loaded too.
inline render::PluginModule* HeldModule(const std::string& path, std::string& error) {
    static auto* held = new std::map<std::string, render::PluginModule*>;
    auto it = held->find(path);
    if (it != held->end()) return it->second;
    render::PluginModule* module = render::OpenPluginModule(path, error).release();
    if (module != nullptr) (*held)[path] = module;
    return module;
}

// Keeps every library now loaded loaded for the program's life. The GL
// stack unloads its driver when the last editor's context goes, with the
// few bytes the driver never freed still listed by the loader: the leak
// check at exit can name (and its suppressions match) only what is still
// mapped then.
inline void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// A file in the editor tests' screenshot folder ($VEXHOLT_EDITOR_SCREENSHOTS
// or the build's), made when missing.
inline std::string EditorScreenshotPath(const std::string& name, const std::string& buildFolder) {
    const char* dir = std::getenv("VEXHOLT_EDITOR_SCREENSHOTS");
    std::filesystem::path folder = dir != nullptr ? dir : buildFolder;
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Input as a user gives it, through the server (our own XTest connection).
// Each call returns once the server has taken the input (a round trip), so
// that the events are queued for the editor's connection by then.
class FakeUser {
public:
    FakeUser() : display_(XOpenDisplay(nullptr)) {}
    ~FakeUser() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    FakeUser(const FakeUser&) = delete;
    FakeUser& operator=(const FakeUser&) = delete;
    bool Ready() const { return display_ != nullptr; }
    Display* Connection() const { return display_; }
    // Window coordinates of the host window to the screen's.
    void MoveTo(unsigned long window, int x, int y) {
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(display_, -1, rx, ry, 0);
        XSync(display_, False);
    }
    // Button 1 is the left one, 3 the right one.
    void Button(bool down, unsigned int button = 1) {
        XTestFakeButtonEvent(display_, button, down ? True : False, 0);
        XSync(display_, False);
    }
    // Pressed and released where the server sends keys: the window with the
    // focus, or (with none set, as under a bare Xvfb) the one under the pointer.
    void Key(unsigned long keysym) {
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
        XSync(display_, False);
    }
    // The top-level window under the pointer (0: none). Asking the pointer
    // cannot fail on a window that goes meanwhile, as asking a window can.
    Window UnderPointer() const {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask)) return 0;
        return child;
    }
    void ScreenSize(int32_t& width, int32_t& height) const {
        Screen* screen = DefaultScreenOfDisplay(display_);
        width = WidthOfScreen(screen);
        height = HeightOfScreen(screen);
    }

private:
    Display* display_;
};

}  // namespace testsupport

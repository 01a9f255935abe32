#pragma once
// For the tests that open a plug-in's editor in the render host's window:
// input as a user gives it, through the X server (an XTest connection of
// the test's own), and the plug-in libraries kept loaded for the program's
// life, as hosts keep the plug-ins they show (the GL stack an editor brings
// loads libraries of its own that then stay loaded too).
#include "PluginHost.h"

// Before Xlib, whose None macro breaks GoogleTest's headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdint>
#include <map>
#include <string>

namespace testsupport {

class HostEditorUser {
public:
    HostEditorUser() : display_(XOpenDisplay(nullptr)) {}
    ~HostEditorUser() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    HostEditorUser(const HostEditorUser&) = delete;
    HostEditorUser& operator=(const HostEditorUser&) = delete;

    bool Ready() const { return display_ != nullptr; }
    // Window coordinates of the host window to the screen's.
    void MoveTo(unsigned long window, int x, int y) {
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(display_, -1, rx, ry, 0);
        XFlush(display_);
    }
    void Button(bool down) { Button(1, down); }
    void Button(unsigned button, bool down) {
        XTestFakeButtonEvent(display_, button, down ? True : False, 0);
        XFlush(display_);
    }
    // Pressed and released where the server sends keys: the window with the
    // focus, or (with none set, as under a bare Xvfb) the one under the pointer.
    void Key(unsigned long keysym) {
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
        XFlush(display_);
    }
    Display* X() const { return display_; }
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

// The library at path, loaded on first use and never unloaded; nullptr with
// a message in error when it cannot be loaded.
inline render::PluginModule* HeldPluginModule(const std::string& path, std::string& error) {
    static auto* held = new std::map<std::string, render::PluginModule*>;
    auto it = held->find(path);
    if (it != held->end()) return it->second;
    render::PluginModule* module = render::OpenPluginModule(path, error).release();
    if (module != nullptr) (*held)[path] = module;
    return module;
}

}  // namespace testsupport

// The host window chain over the X11 back-end's display connection.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/window/HostWindowChain.h"
#include "platform/window/WindowBackend.h"

#include <atomic>

namespace platform {
namespace {

// Edges of a classic dialog frame; X11 frames belong to the window manager.
constexpr int32_t kDialogFrame = 3;

class X11HostWindowChain final : public HostWindowChain {
public:
    NativeWindow GetParent(NativeWindow window) override {
        Display* d = DisplayOf();
        if (d == nullptr || window == 0) return 0;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, static_cast<Window>(window), &root, &parent, &children, &count)) return 0;
        if (children != nullptr) XFree(children);
        return parent == root ? 0 : static_cast<NativeWindow>(parent);
    }
    std::string GetClassName(NativeWindow window) override {
        Display* d = DisplayOf();
        XClassHint hint{};
        if (d == nullptr || window == 0 || !XGetClassHint(d, static_cast<Window>(window), &hint)) return {};
        std::string name = hint.res_class != nullptr ? hint.res_class : "";
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
        return name;
    }
    bool GetScreenRect(NativeWindow window, NativeRect& rect) override {
        Display* d = DisplayOf();
        XWindowAttributes a{};
        if (d == nullptr || window == 0 || !XGetWindowAttributes(d, static_cast<Window>(window), &a)) return false;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(d, static_cast<Window>(window), a.root, 0, 0, &x, &y, &child);
        rect = NativeRect{x, y, x + a.width, y + a.height};
        return true;
    }
    void Resize(NativeWindow window, int32_t width, int32_t height) override {
        Display* d = DisplayOf();
        if (d == nullptr || window == 0 || width <= 0 || height <= 0) return;
        XResizeWindow(d, static_cast<Window>(window), static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFlush(d);
    }
    int32_t DialogFrameSize() override { return kDialogFrame; }

private:
    static Display* DisplayOf() { return static_cast<Display*>(GetWindowBackend().DisplayConnection()); }
};

std::atomic<HostWindowChain*> g_installedChain{nullptr};

}  // namespace

HostWindowChain& GetHostWindowChain() {
    if (HostWindowChain* installed = g_installedChain.load(std::memory_order_acquire)) return *installed;
    static X11HostWindowChain chain;
    return chain;
}

HostWindowChain* SetHostWindowChain(HostWindowChain* chain) { return g_installedChain.exchange(chain); }

}  // namespace platform

// The host window chain over the Win32 window system: the host's windows
// are real windows of this process (or another one's: the calls below work
// across processes), asked and resized through the system's own calls.
#include "platform/window/HostWindowChain.h"
#include "platform/window/WindowBackend.h"

#include <windows.h>
// The system's name for its wide-character call would rename our method.
#undef GetClassName

#include <atomic>

namespace platform {
namespace {

HWND H(NativeWindow window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

class Win32HostWindowChain final : public HostWindowChain {
public:
    NativeWindow GetParent(NativeWindow window) override {
        if (!IsSystemWindow(window)) return 0;
        return static_cast<NativeWindow>(reinterpret_cast<uintptr_t>(::GetParent(H(window))));
    }
    std::string GetClassName(NativeWindow window) override {
        wchar_t name[256];
        const int length = IsSystemWindow(window) ? ::GetClassNameW(H(window), name, 256) : 0;
        // Class names that matter here ("MDIClient") are plain ASCII.
        std::string out;
        for (int i = 0; i < length; ++i) out += name[i] < 0x80 ? static_cast<char>(name[i]) : '?';
        return out;
    }
    bool GetScreenRect(NativeWindow window, NativeRect& rect) override {
        RECT r;
        if (!IsSystemWindow(window) || !::GetWindowRect(H(window), &r)) return false;
        rect = NativeRect{r.left, r.top, r.right, r.bottom};
        return true;
    }
    void Resize(NativeWindow window, int32_t width, int32_t height) override {
        if (!IsSystemWindow(window) || width <= 0 || height <= 0) return;
        ::SetWindowPos(H(window), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    int32_t DialogFrameSize() override { return ::GetSystemMetrics(SM_CYDLGFRAME); }

private:
    // Only while our windows are the system's (not the headless records a
    // Wine without a display gets) are their handles the system's to ask.
    static bool IsSystemWindow(NativeWindow window) {
        return window != 0 && GetWindowBackend().HasSystemWindows() && ::IsWindow(H(window));
    }
};

std::atomic<HostWindowChain*> g_installedChain{nullptr};

}  // namespace

HostWindowChain& GetHostWindowChain() {
    if (HostWindowChain* installed = g_installedChain.load(std::memory_order_acquire)) return *installed;
    static Win32HostWindowChain chain;
    return chain;
}

HostWindowChain* SetHostWindowChain(HostWindowChain* chain) { return g_installedChain.exchange(chain); }

}  // namespace platform

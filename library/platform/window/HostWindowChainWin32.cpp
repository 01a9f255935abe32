#include "platform/window/HostWindowChain.h"

#include <atomic>

namespace platform {
namespace {

// Until the Win32 window system comes, no editor is embedded in a host's
// window, so there are no host windows to walk.
class NoHostWindowChain final : public HostWindowChain {
public:
    NativeWindow GetParent(NativeWindow) override { return 0; }
    std::string GetClassName(NativeWindow) override { return {}; }
    bool GetScreenRect(NativeWindow, NativeRect&) override { return false; }
    void Resize(NativeWindow, int32_t, int32_t) override {}
    int32_t DialogFrameSize() override { return 3; }
};

std::atomic<HostWindowChain*> g_installedChain{nullptr};

}  // namespace

HostWindowChain& GetHostWindowChain() {
    if (HostWindowChain* installed = g_installedChain.load(std::memory_order_acquire)) return *installed;
    static NoHostWindowChain chain;
    return chain;
}

HostWindowChain* SetHostWindowChain(HostWindowChain* chain) { return g_installedChain.exchange(chain); }

}  // namespace platform

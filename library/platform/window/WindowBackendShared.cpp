#include "platform/window/WindowBackend.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// A screen of the usual size when the system reports none.
NativeMonitor FallbackMonitor() {
    NativeMonitor monitor;
    monitor.bounds = NativeRect{0, 0, 1024, 768};
    monitor.workArea = monitor.bounds;
    monitor.primary = true;
    return monitor;
}

int64_t DistanceSquared(const NativeRect& rect, NativePoint point) {
    const int64_t dx = point.x < rect.left ? rect.left - point.x : point.x >= rect.right ? point.x - rect.right + 1 : 0;
    const int64_t dy = point.y < rect.top ? rect.top - point.y : point.y >= rect.bottom ? point.y - rect.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

std::atomic<WindowBackend*> g_installed{nullptr};
std::once_flag g_defaultOnce;
std::unique_ptr<WindowBackend> g_default;

}  // namespace

NativeMonitor WindowBackend::PrimaryMonitor() const {
    const std::vector<NativeMonitor> monitors = Monitors();
    for (const NativeMonitor& monitor : monitors)
        if (monitor.primary) return monitor;
    return monitors.empty() ? FallbackMonitor() : monitors.front();
}

NativeMonitor WindowBackend::MonitorNearestPoint(NativePoint point) const {
    const std::vector<NativeMonitor> monitors = Monitors();
    if (monitors.empty()) return FallbackMonitor();
    const NativeMonitor* best = &monitors.front();
    int64_t bestDistance = DistanceSquared(best->bounds, point);
    for (const NativeMonitor& monitor : monitors) {
        const int64_t distance = DistanceSquared(monitor.bounds, point);
        if (distance < bestDistance) {
            best = &monitor;
            bestDistance = distance;
        }
    }
    return *best;
}

NativeMonitor WindowBackend::MonitorNearestWindow(NativeWindow window) const {
    NativeRect rect;
    if (!GetWindowRect(window, rect)) return PrimaryMonitor();
    return MonitorNearestPoint(
        NativePoint{rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2});
}

WindowBackend& GetWindowBackend() {
    if (WindowBackend* installed = g_installed.load(std::memory_order_acquire)) return *installed;
    std::call_once(g_defaultOnce, [] { g_default = CreateSystemWindowBackend(); });
    return *g_default;
}

WindowBackend* SetWindowBackend(WindowBackend* backend) { return g_installed.exchange(backend); }

NativeWindow CreateBackgroundWindow(WindowBackend& backend, NativeWindowProc proc) {
    NativeWindowCreate create;
    create.exStyle = native::WS_EX_TOOLWINDOW;
    create.style = 0;
    create.width = 1;
    create.height = 1;
    create.proc = proc;
    create.background = true;
    return backend.CreateWindow(create);
}

}  // namespace platform

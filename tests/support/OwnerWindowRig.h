#pragma once
// The headless window layer with one shown top-level window that menus,
// boxes and lists are opened from, and typing: key presses queued for a
// window, handled by whichever loop runs next (a modal run's loop or Pump).
#include "support/HeadlessWindowRig.h"

#include <initializer_list>
#include <memory>

class OwnerWindowRig : public HeadlessWindowRig {
public:
    explicit OwnerWindowRig(GuiStyle style = GuiStyle::BuiltIn) : HeadlessWindowRig({}, style) {
        GpuSettings().enable = 0;
        owner = std::make_unique<KControl>(module->GetRoot(), KString("Owner"));
        owner->SetStateBit(10, 0, false);
        owner->CreateWindow(nullptr, KString("Owner"), true, KPoint{100, 100}, KSize{400, 300}, false);
        owner->ShowWindow();
        Pump();
    }
    ~OwnerWindowRig() { owner.reset(); }

    // Presses and releases each key in turn on the control's window.
    void Type(KControl* window, std::initializer_list<uint32_t> keys) {
        const platform::NativeWindow native = Native(window);
        for (const uint32_t key : keys) {
            backend.InjectKey(native, key, true);
            backend.InjectKey(native, key, false);
        }
    }
    // One monitor whose work area is the rectangle (right and bottom exclusive).
    void SetWorkArea(int32_t width, int32_t height) {
        platform::NativeMonitor monitor;
        monitor.bounds = platform::NativeRect{0, 0, width, height};
        monitor.workArea = monitor.bounds;
        monitor.primary = true;
        backend.SetMonitors({monitor});
    }

    std::unique_ptr<KControl> owner;
};

#pragma once
// The window system's record of one native window, kept in its control's
// tagged slot "W3WD" (owned: it dies with the slot). Besides the native
// handle it holds the window's scale, the rectangle to restore after a
// maximize, and the touch state of the window procedure. The drawers and the
// back buffer belong to the painting layer, which keeps them in `paint`.
#include "gui/controls/KControlTagSlots.h"
#include "gui/drawing/KRect.h"
#include "platform/window/NativeMessages.h"

#include <cstdint>
#include <memory>

class KControl;

// The painting layer's part of a window record (software drawer, GL drawer,
// back buffer); the window record only owns it.
class KWindowPaintResources {
public:
    virtual ~KWindowPaintResources() = default;
};

class KWin32WindowData : public KTagObject {
public:
    static constexpr uint32_t kTag = KFourCharTag('W', '3', 'W', 'D');
    static constexpr int32_t kTouchSlots = 15;

    KWin32WindowData();
    ~KWin32WindowData() override;

    // The record of the control's native window, or null.
    static KWin32WindowData* Of(const KControl* control);

    // A touch target that is being destroyed is forgotten.
    void ForgetTouchTarget(const KControl* control);

    std::unique_ptr<KWindowPaintResources> paint;
    void* blitContext = nullptr;  // while the back buffer is copied to the screen
    platform::NativeWindow window = 0;
    platform::NativeWindow hostWindow = 0;
    double scale = 1.0;
    KRect restoreRect = KRect::Empty();
    bool maximized = false;
    bool embedded = false;

    // Touch: the pointer id of each slot (-1 free) and the control its
    // touch-down hit; the last tap; the two-finger flag.
    int64_t touchIds[kTouchSlots];
    KControl* touchTargets[kTouchSlots];
    int64_t lastTapId = -1;
    KPoint lastTapPoint;
    uint32_t lastTapTime = 0;
    bool twoFinger = false;
};

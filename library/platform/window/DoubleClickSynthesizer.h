#pragma once
// Systems without double clicks of their own (X11, and the headless
// back-end that behaves like it) make them here: a press of the same button
// on the same window within the double-click interval and inside a box of
// 4 x 4 pixels centred on the first press is a double click. The press after
// a double click starts a new pair.
#include "platform/window/NativeMessages.h"

#include <cstdint>

namespace platform {

class DoubleClickSynthesizer {
public:
    static constexpr uint32_t kDefaultIntervalMs = 500;
    static constexpr int32_t kBoxWidth = 4;
    static constexpr int32_t kBoxHeight = 4;

    void SetInterval(uint32_t milliseconds) { interval_ = milliseconds; }
    uint32_t Interval() const { return interval_; }

    // A press of button (0 left, 1 right, 2 middle) at a screen point and a
    // time: true when it completes a double click.
    bool Press(NativeWindow window, int32_t button, NativePoint screen, uint32_t time) {
        const bool isDouble = pending_ && window == window_ && button == button_ && time - time_ <= interval_ &&
                              Near(screen.x - point_.x, kBoxWidth) && Near(screen.y - point_.y, kBoxHeight);
        pending_ = !isDouble;
        window_ = window;
        button_ = button;
        point_ = screen;
        time_ = time;
        return isDouble;
    }
    void Reset() { pending_ = false; }

    // The message codes of a press: down or double click of the button.
    static uint32_t DownMessage(int32_t button) {
        return button == 1 ? native::WM_RBUTTONDOWN : button == 2 ? native::WM_MBUTTONDOWN : native::WM_LBUTTONDOWN;
    }
    static uint32_t UpMessage(int32_t button) {
        return button == 1 ? native::WM_RBUTTONUP : button == 2 ? native::WM_MBUTTONUP : native::WM_LBUTTONUP;
    }
    static uint32_t DoubleClickMessage(int32_t button) {
        return button == 1   ? native::WM_RBUTTONDBLCLK
               : button == 2 ? native::WM_MBUTTONDBLCLK
                             : native::WM_LBUTTONDBLCLK;
    }

private:
    static bool Near(int32_t delta, int32_t box) { return 2 * delta >= -box && 2 * delta <= box; }

    uint32_t interval_ = kDefaultIntervalMs;
    bool pending_ = false;
    NativeWindow window_ = 0;
    int32_t button_ = 0;
    NativePoint point_;
    uint32_t time_ = 0;
};

}  // namespace platform

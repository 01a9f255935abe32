#pragma once
// The record every mouse, touch, key, character, focus and activation event
// travels in through the control tree. A new event is zero-filled before
// its fields are set.
#include <cstdint>

class KControl;

// What happened. Codes below 13 carry a position and are routed by it; the
// others follow the focus.
enum KInputCode : int32_t {
    kInputLeftDown = 0,
    kInputRightDown = 1,
    kInputMiddleDown = 2,
    kInputLeftUp = 3,
    kInputRightUp = 4,
    kInputMiddleUp = 5,
    kInputLeftDoubleClick = 6,
    kInputRightDoubleClick = 7,
    kInputMiddleDoubleClick = 8,
    kInputMouseMove = 9,
    kInputWheel = 10,
    kInputMouseEnter = 11,
    kInputMouseLeave = 12,
    kInputKeyDown = 13,
    kInputKeyUp = 14,
    kInputCharacter = 15,
    kInputFocusGained = 16,
    kInputFocusLost = 17,
    kInputActivation = 18,
    kInputHidden = 19,
    kInputWindowEnded = 21,
};

// Bits of the modifier byte.
inline constexpr uint8_t kModifierLeftButton = 0x01;
inline constexpr uint8_t kModifierMiddleButton = 0x02;
inline constexpr uint8_t kModifierRightButton = 0x04;
inline constexpr uint8_t kModifierControl = 0x10;
inline constexpr uint8_t kModifierAlt = 0x20;
inline constexpr uint8_t kModifierShift = 0x40;

struct KInputEvent {
    KControl* target = nullptr;  // the control the event was first given to
    int32_t code = 0;            // KInputCode; -1 once an input filter consumed it
    int32_t x = 0;               // client coordinates of the target's window
    int32_t y = 0;
    uint8_t modifiers = 0;
    int32_t keyCode = 0;       // virtual-key code for codes 13 and 14
    char16_t character = 0;    // code 15
    int32_t wheelDelta = 0;    // code 10: multiples of 120, positive away from the user
    int32_t touchPointer = 0;  // 0 mouse and keys; touch slot + 1 for touch
    uint64_t extra1 = 0;       // code 18: 1 activated, 0 deactivated; code 21: the window that ended
    uint64_t extra2 = 0;       // code 18 deactivation: the window getting the focus; code 21: its result
};

#pragma once
// What the host key translation needs of the control tree that receives the
// keys: the keyboard modifiers and mouse position of its window, and the
// delivery of one key or character event. The editor's root control provides
// it; tests provide a recording one.
#include <cstdint>

struct KKeyInput {
    static constexpr int32_t kKeyDown = 13;
    static constexpr int32_t kKeyUp = 14;
    static constexpr int32_t kCharacter = 15;
    // Modifier bits of the window's keyboard state.
    static constexpr uint8_t kShift = 0x40;
    static constexpr uint8_t kCtrl = 0x10;
    static constexpr uint8_t kAlt = 0x20;

    int32_t code = 0;  // kKeyDown, kKeyUp or kCharacter
    int32_t x = 0;     // mouse position in the window's client coordinates
    int32_t y = 0;
    uint8_t modifiers = 0;
    int32_t keyCode = 0;     // key events: the Windows virtual-key code
    char16_t character = 0;  // character events
};

class KKeyInputTarget {
public:
    virtual uint8_t GetModifierKeys() const = 0;
    virtual void GetWindowMousePosition(int32_t& x, int32_t& y) const = 0;
    // True when the tree used the event.
    virtual bool DeliverInput(const KKeyInput& event) = 0;

protected:
    ~KKeyInputTarget() = default;
};

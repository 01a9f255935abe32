#include "hosts/shared/keys/ProcessVSTKeyDown.h"

#include "core/errors/KGuard.h"

namespace {

constexpr int32_t kNone = -1;
constexpr int32_t kSpace = -2;

// clang-format off
// Virtual keys 0..23 of the SDKs to Windows key codes.
constexpr int32_t kVirtualKeys[24] = {
    kNone,  8,  9, kNone, 13, kNone, 27, kSpace, 34, 35, 36, 37,
       38, 39, 40,    33, 34, kNone, 42,     13, kNone, 45, 46, 47,
};
// clang-format on

constexpr char16_t kShiftedDigits[11] = u")!@#$%^&*(";

char16_t FoldCase(char16_t c, bool shift) {
    if (shift) {
        if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
        if (c >= u'0' && c <= u'9') return kShiftedDigits[c - u'0'];
        return c;
    }
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
    return c;
}

// The key code a character also sends, or kNone.
int32_t KeyCodeOf(char16_t c) {
    if (c >= u'a' && c <= u'z') return c - u'a' + u'A';
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return c;
    return kNone;
}

}  // namespace

bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, KKeyInputTarget& control, bool down) {
    bool used = false;
    KGuardedVoid("ProcessVSTKeyDown", [&] {
        KKeyInput event;
        event.modifiers = control.GetModifierKeys();
        control.GetWindowMousePosition(event.x, event.y);
        int32_t keyCode = kNone;
        if (character == 13 || character == 8) {
            keyCode = character;
        } else {
            int32_t c = character;
            if (c == 0) {
                const int32_t translated = virtualKey >= 0 && virtualKey < 24 ? kVirtualKeys[virtualKey] : kNone;
                if (translated == kNone) return;
                if (translated == kSpace) {
                    c = 32;
                } else {
                    keyCode = translated;
                }
            }
            if (keyCode == kNone) {
                if (c < 0 || c > 0xFFFF) return;
                const char16_t folded = FoldCase(static_cast<char16_t>(c), (event.modifiers & KKeyInput::kShift) != 0);
                if (down) {
                    KKeyInput charEvent = event;
                    charEvent.code = KKeyInput::kCharacter;
                    charEvent.character = folded;
                    used = control.DeliverInput(charEvent);
                }
                keyCode = KeyCodeOf(folded);
                if (keyCode == kNone) return;
            }
        }
        event.code = down ? KKeyInput::kKeyDown : KKeyInput::kKeyUp;
        event.keyCode = keyCode;
        if (control.DeliverInput(event)) used = true;
    });
    return used;
}

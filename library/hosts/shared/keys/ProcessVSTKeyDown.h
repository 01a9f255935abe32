#pragma once
// The key calls of VST 2 and VST 3 hosts turned into the framework's key and
// character events. Both SDKs number their virtual keys alike (1 back to 23
// help), so one table serves both editors, for presses and releases.
//
// A press of a letter or digit sends the character event and then the key
// event (letters by the code of their capital); space and punctuation send
// only the character event (nothing on release); return, back and the
// navigation keys send only key events. Shift folds a to z up and turns the
// digits into ")!@#$%^&*(", without Shift A to Z fold down; only ASCII is
// folded. A character beyond 16 bits sends no character event.
#include "hosts/shared/keys/KKeyInputTarget.h"

#include <cstdint>

// True when the control tree used the character or the key event.
bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, KKeyInputTarget& control, bool down);

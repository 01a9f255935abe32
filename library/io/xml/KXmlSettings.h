#pragma once
// The "DisableKBX" switch: while it is set, every KBX saver writes text XML
// instead. The GUI configuration store sets it from its "DisableKBX" key
// (default 0); savers read it at every save, from any thread.

// Sets the switch (non-zero disables the binary form).
void SetDisableKBX(int value);
// The current value of the switch.
int GetDisableKBX();

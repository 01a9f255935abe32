#pragma once
// The piano keyboard a picker shows, as the picker drives it: it selects a
// key (0-127), scrolls it into view and keeps it there. The keyboard tells
// the picker of a key the user picks by calling the picker's OnKeySelected.
#include <cstdint>

class KPianoKeyboard {
public:
    virtual ~KPianoKeyboard() = default;
    virtual void SelectKey(int32_t key) = 0;
};

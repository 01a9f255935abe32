#pragma once
// KMenuItem: an entry a control attaches to itself to build its menu bar or
// button line (the preset buttons, "Enable", "Random" ...). This is the
// record and its defaults; the menus and controls that hold entries draw
// them and run their events.
//
// A colour whose alpha byte is 0 is "not set": attaching the entry gives it
// the owner's colorize colour.
#include "core/events/KEvent.h"
#include "core/events/KEventReceiver.h"
#include "gui/controls/KControl.h"

#include <array>
#include <cstdint>
#include <memory>

class KImageBase;

// A one-byte state: its own byte, or a pointer to the caller's.
struct KByteHolder {
    uint8_t value = 0;
    uint8_t* pointer = nullptr;  // null: value is used
    bool present = false;
    uint8_t* Get() { return pointer ? pointer : &value; }
};

class KMenuItem : public KEventReceiver, public KControlItem {
public:
    static constexpr uint8_t kDefaultFlags = 0xD3;
    static constexpr uint32_t kUnsetColour = 0x00808080u;
    // Bits of menuFlags its caption button follows: the entry is enabled;
    // it is enabled only while the control it is attached to lets its
    // contents take input (on by default; an "Enable" entry clears it, as it
    // must stay usable to give the contents their input back).
    static constexpr uint8_t kFlagEnabled = 0x02;
    static constexpr uint8_t kFlagNeedsContentInput = 0x10;

    // flag becomes bit 5 of flags; a holder that points elsewhere keeps
    // pointing there, an inline one gives the entry its own byte.
    KMenuItem(const KString& name, const KTextLabel& label, bool flag, const KByteHolder& value);
    ~KMenuItem() override;

    void SetColour(uint32_t argb) {
        colour = argb;
        hasColour = (argb >> 24) != 0;
    }

    // The captions its caption button shows while switched (label2) and
    // while pressed (label3) when the entry is a toggle; empty: the label.
    KTextLabel label2;
    KTextLabel label3;
    KTextLabel label4;
    KByteHolder value;
    KByteHolder value2;
    struct ImageSlot {
        int32_t id = -1;
        uint32_t kind = 0;
        std::unique_ptr<KImageBase> owned;
    };
    std::array<ImageSlot, 8> images;
    KEvent<KControlEventArgs> OnAction;
    KEvent<KControlEventArgs> OnAction2;
    KEvent<KMouseEventArgs> OnMouse;
    int32_t rangeLow = 0;
    int32_t rangeHigh = 2147483647;
    uint8_t menuFlags = kDefaultFlags;
    uint8_t menuFlags2 = 0x01;
    uint8_t kind = 0;
};

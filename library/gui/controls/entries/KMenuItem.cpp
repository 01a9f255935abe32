#include "gui/controls/entries/KMenuItem.h"

#include "gui/drawing/bitmaps/KImageBase.h"

KMenuItem::KMenuItem(const KString& entryName, const KTextLabel& entryLabel, bool flag, const KByteHolder& holder) {
    name = entryName;
    label = entryLabel;
    value.present = holder.present;
    if (holder.pointer)
        value.pointer = holder.pointer;
    else
        value.value = holder.value;
    value2.present = true;
    menuFlags = static_cast<uint8_t>(flag ? kDefaultFlags | 0x20 : kDefaultFlags & ~0x20);
    // With the save flag the entry's on/off goes into its owner's window
    // state under the entry's name (and comes back from there).
    if (flag) flags = static_cast<uint8_t>(flags | 0x20);
    onOff = value.Get();
    colour = kUnsetColour;
    hasColour = false;
}

KMenuItem::~KMenuItem() = default;

#pragma once
// How a plug-in or module shows as a row of a list or tree: one flag value
// for every plug-in, its name as the label (dimmed while the plug-in is
// bypassed), no description, and activating the row toggles the bypass. The
// row's other properties keep a list item's defaults.
//
// Threads: the GUI thread, like the lists that ask.
#include "core/text/strings/KString.h"

#include <cstdint>

class KAudioPlugin;

// A row label: the text with its layout flags and how it is drawn.
struct KItemLabel {
    static constexpr int32_t kNormal = 0;
    static constexpr int32_t kDimmed = 2;

    KString text;
    int32_t layoutFlags = 0;
    int32_t displayState = kNormal;
};

class KPluginListItem {
public:
    static constexpr uint8_t kItemFlags = 0x24;
    static constexpr int32_t kLabelLayout = 24;

    explicit KPluginListItem(KAudioPlugin& plugin) : plugin_(plugin) {}

    uint8_t GetItemFlags() const { return kItemFlags; }
    KItemLabel GetItemLabel() const;
    KString GetItemText() const { return KString(); }
    // Toggles the plug-in's bypass; always handled.
    bool ActivateItem();

private:
    KAudioPlugin& plugin_;
};

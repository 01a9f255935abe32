#pragma once
// The product's factory presets: ".preset" files kept in data/product/presets/
// and embedded byte for byte at build time (tools/gen_factory_presets.py).
// A user's first start writes them into the user's new preset folder
// (GetPresetFolder, KProductPresets.h); a file already there under a
// preset's name, from the presets installed for every user, stays as it is.
#include "core/text/strings/KString.h"

#include <cstddef>
#include <cstdint>

struct KFactoryPreset {
    const char* name;  // the preset's name: its file name without ".preset"
    const std::uint8_t* data;
    std::size_t size;
};

struct KFactoryPresetSet {
    const KFactoryPreset* presets;
    std::size_t count;
};

extern const KFactoryPresetSet kProductFactoryPresets;

// Writes each preset of the set into folder as "<name>.preset" unless a file
// or folder of that name is there; returns how many were written. Throws
// KException when one cannot be written (those before it stay).
int32_t WriteFactoryPresets(const KFactoryPresetSet& set, const KString& folder);

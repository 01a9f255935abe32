#pragma once
// Colour texts of stored settings: a colour 0xAARRGGBB as eight hex digits
// RRGGBBAA, and back. Kept beside the DSP settings that store colours.
#include <cstdint>

#include "core/text/KString.h"

KString ColorToHex(uint32_t color);
// Eight digits: RRGGBBAA; any other count: RRGGBB with alpha 255. Parsing
// stops at the first non-hex character, so empty text is opaque black.
uint32_t ColorFromHex(const KStringBase& text);

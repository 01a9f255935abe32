#pragma once
// Colour texts of stored settings: a colour 0xAARRGGBB as eight hex digits
// RRGGBBAA, and back. Kept beside the DSP settings that store colours.
#include <cstdint>

#include "core/text/strings/KString.h"

KString ColorToHex(uint32_t color);
// A text of length 8: RRGGBBAA; any other length: RRGGBB with alpha 255. The
// digits are read up to the first non-hex character, so empty text (or one
// that starts with '#') is opaque black; the length is the whole text's.
uint32_t ColorFromHex(const KStringBase& text);

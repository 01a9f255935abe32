#pragma once
// Integer conversions between red-green-blue and hue-saturation-value. Hue,
// saturation and value are bytes; hue 0..255 covers the colour circle in six
// sectors of about 42.7 steps (0 red towards yellow, 1 yellow towards green,
// 2 green towards cyan, 3 cyan towards blue, 4 blue towards magenta, 5
// magenta back towards red). The arithmetic is exact in integers, so the
// same input always gives the same byte; a round trip need not give back
// the same hue. Alpha is never read and never written.
#include "gui/drawing/colors/KColor.h"

#include <cstdint>

void ColorToHSV(KColor color, uint8_t& hue, uint8_t& saturation, uint8_t& value);
// Writes red, green and blue of color.
void HSVToColor(KColor& color, uint8_t hue, uint8_t saturation, uint8_t value);
// The same with hue, saturation and value in 0..1 (single precision). A hue
// of 1 or more, or of -1/6 or less, writes nothing.
void HSVToColorF(KColor& color, float hue, float saturation, float value);

#pragma once
// Operations on state image sets that several element readers share.
#include "gui/style/images/KStateImageSet.h"

#include <cstdint>

class KStyle;

// Empties a set before it is read again: entries deleted, present flags
// cleared, borders, offsets, least size and invertclicked zeroed (the
// alphas are left for the reader).
void ClearStateImageSet(KStateImageSet& set);
// A value button at least 60 style units wide: the first normal entry's
// minw and the normal image's width, when 60 or less, become 60 in pixels
// (narrower buttons cannot show a value).
void WidenValueButton(KStateImageSet& set, const KStyle& style);

// Sizes and shifts read from a style document are held to +-65536 pixels, so
// the layout sums and products built from them stay inside 32 bits.
inline constexpr int32_t kElementPixelLimit = 65536;
int32_t LimitElementPixels(int32_t value);
// The integer part of a layout value (a position along a track, a pointer
// offset), held to +-2^24; not a number gives 0.
int32_t TruncateElementValue(double value);

#pragma once
// The clipping of a one-to-one copy from a source image into a destination,
// shared by bitmaps and masks.
#include "gui/drawing/geometry/KRect.h"

// Prepares copying a source of sourceSize from sourcePosition into dest
// (dest's size is the copy's size): left and top move inside clip (moving the
// source position along), a negative source position moves dest's edge
// instead, right and bottom are limited to clip and to the source's last
// column and row. True when nothing is to be drawn (dest empty at the start
// or after clipping). Works in 64 bits: hostile positions never wrap.
bool ClipBlit(KRect& dest, const KRect& clip, KSize sourceSize, KPoint& sourcePosition);

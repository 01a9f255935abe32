#pragma once
// Antialiased filled shapes rendered into a coverage mask: the GL drawer's
// cached corner and circle masks. Every write stays inside the mask's clip;
// a pixel of coverage c (0..1) gets ((value + 1) x round(255 c)) >> 8.
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>

class KAlphaMask;

// A rounded rectangle with corners of the radius (limited to half the
// rectangle's width and height).
void FillMaskRoundRectangle(KAlphaMask& mask, const KRect& rect, int32_t radius, uint8_t value);
// A disc about the centre; nothing when its bounding square misses the clip.
void FillMaskCircle(KAlphaMask& mask, KPoint centre, int32_t radius, uint8_t value);

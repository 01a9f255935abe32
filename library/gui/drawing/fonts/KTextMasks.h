#pragma once
// Text rendered into coverage masks: laid out glyphs added into a target
// mask, and a text turned a quarter turn for vertical captions.
#include "core/text/strings/KString.h"
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>

class KAlphaMask;
class KFont;
class KTextLayout;

// Walks the layout and adds every glyph mask into target at its place, with
// the coverage scale and no inversion.
void AddLayoutToMask(KAlphaMask& target, KTextLayout& layout, uint8_t scale);
// The text laid out in rect with the flags, added into target (nothing
// without a face).
void DrawTextToAlphaMask(KAlphaMask& target, const KRect& rect, const KString& text, KFont& font, uint8_t flags,
                         uint8_t scale);
// The text's first line centred in the box measured for all its lines,
// turned counter-clockwise (reading upward) or clockwise into target, which
// becomes as wide as the text is high. A font without a face draws nothing
// but the target is still resized.
void RenderTextToAlphaMask(KFont& font, const KString& text, KAlphaMask& target, bool counterClockwise);

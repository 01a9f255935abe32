#pragma once
// The software drawer's text walk: the text laid out in the rectangle with
// the flags, each glyph's coverage mask painted by itself, in text order,
// through the alpha-mask walk with the same pixel operation. Glyphs are
// clipped only by the target's clip, not by the rectangle.
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/fonts/KTextLayout.h"
#include "gui/drawing/software/KBlitRoutines.h"

namespace ksoftware {

template <class Op>
void PaintTextT(KBitmap& target, const KRect& rect, const KString& text, KFont* font, uint8_t flags, KColor colour,
                Op op) {
    if (font == nullptr || !font->HasFace()) return;
    KStringGlyphSource source(text, font);
    KTextLayout layout(rect, &source, flags);
    KTextLayoutItem item;
    while (layout.NextGlyph(item)) {
        if (item.mask == nullptr) continue;
        const KRect box{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1,
                        item.maskY + item.mask->Height() - 1};
        PaintAlphaMaskT(target, box, *item.mask, KPoint{0, 0}, colour, op);
    }
}

}  // namespace ksoftware

#include "gui/drawing/fonts/KTextMasks.h"

#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/fonts/KTextLayout.h"
#include "gui/drawing/masks/KAlphaMask.h"

void AddLayoutToMask(KAlphaMask& target, KTextLayout& layout, uint8_t scale) {
    KTextLayoutItem item;
    while (layout.NextGlyph(item)) {
        if (item.mask == nullptr) continue;
        KRect dest{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1, item.maskY + item.mask->Height() - 1};
        target.AddMask(dest, *item.mask, 0, 0, scale, false);
    }
}

void DrawTextToAlphaMask(KAlphaMask& target, const KRect& rect, const KString& text, KFont& font, uint8_t flags,
                         uint8_t scale) {
    if (!font.HasFace()) return;
    KStringGlyphSource source(text, &font);
    KTextLayout layout(rect, &source, flags);
    AddLayoutToMask(target, layout, scale);
}

void RenderTextToAlphaMask(KFont& font, const KString& text, KAlphaMask& target, bool counterClockwise) {
    const KSize size = font.GetTextSize(text);
    KAlphaMask turned;
    if (size.width > 0 && size.height > 0) {
        turned.Create(size);
        turned.Fill(0);
        DrawTextToAlphaMask(turned, KRect{0, 0, size.width - 1, size.height - 1}, text, font, 0x19, 255);
    }
    if (counterClockwise)
        turned.CopyRotatedLeft(target);
    else
        turned.CopyRotatedRight(target);
}

// Text output with the drawer's origin offset and an optional shadow.
#include "core/errors/KGuard.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KFont.h"

void KDrawer::AlignedTextOutWithShadow(KFont* font, KRect& rect, const KString& text, uint8_t flags,
                                       const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawer::AlignedTextOut", [&] {
        if (colour.Alpha() == 0 || font == nullptr || !font->HasFace()) return;
        rect = rect.Moved(originOffset.x, originOffset.y);
        const uint32_t s = ((uint32_t{colour.Alpha()} + 1) * textShadowStrength) >> 8;
        if (font->GetLineHeight() > 10 && s != 0) {
            const KColor shadow((s << 24) | ((colour.argb ^ 0xFFFFFFu) & 0xFFFFFFu));
            AlignedTextOut(font, rect.Moved(1, 1), text, flags, shadow, mode);
        }
        AlignedTextOut(font, rect, text, flags, colour, mode);
    });
}

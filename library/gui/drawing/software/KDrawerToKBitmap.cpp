#include "gui/drawing/software/KDrawerToKBitmap.h"

#include "gui/drawing/bitmaps/KBitmap.h"

#include <algorithm>

int32_t KDrawerToKBitmap::GetWidth() const { return target_ ? target_->Width() : 0; }

int32_t KDrawerToKBitmap::GetHeight() const { return target_ ? target_->Height() : 0; }

void KDrawerToKBitmap::SetClipRect(const KRect& rect) {
    if (target_) target_->SetClip(rect);
}

KRect KDrawerToKBitmap::GetClipRect() const { return target_ ? target_->Clip() : KRect::Empty(); }

void KDrawerToKBitmap::FillRectangle(const KRect& rect, KColor colour) {
    if (!target_ || target_->IsPalettized() || target_->IsEmpty()) return;
    KRect area = rect;
    if (target_->IntersectClip(area)) return;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        KColor* row = target_->Row(y);
        std::fill(row + area.left, row + area.right + 1, colour);
    }
}

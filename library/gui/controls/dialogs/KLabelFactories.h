#pragma once
// Shared text labels made in one call: from a style bitmap, from a bitmap
// the caller keeps, or from a text with its layout flags. Each returns a
// fresh label (its own block, content cleared first).
#include "gui/drawing/labels/KTextLabel.h"

#include <cstdint>

class KImageBase;

// Style bitmaps: 0 "yes", 1 "no", 2 "notice", 3 "question", 4 "exclamation".
inline constexpr int32_t kStdBitmapNotice = 2;
inline constexpr int32_t kStdBitmapQuestion = 3;
inline constexpr int32_t kStdBitmapExclamation = 4;

// placement: the image placement flags the label hands to the drawer.
KTextLabel MakeStdBitmapLabel(int32_t bitmap, uint8_t placement);
// The bitmap is not owned by the label.
KTextLabel MakeBitmapLabel(KImageBase* bitmap, uint8_t placement);
KTextLabel MakeTextLabel(const KString& text, uint8_t layoutFlags);

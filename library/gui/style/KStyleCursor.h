#pragma once
// One standard mouse cursor of a style: its picture (decoded on first use),
// hot spot, alpha threshold and the tagged slots in which the style files
// the cursor's index ("Scri") and the window layer its system cursor.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/windows/KCursorImage.h"

#include <memory>

struct KStyleCursor : KCursorImage {
    std::unique_ptr<KBitmap> image;
};

inline constexpr uint32_t kCursorIndexTag = KFourCharTag('S', 'c', 'r', 'i');

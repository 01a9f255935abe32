#pragma once
// The operating system's bitmap behind a KBitmap that a window without
// OpenGL shows on screen. The bitmap owns it; the platform's bridge makes it
// (a memory bitmap whose pixels may be the KBitmap's pixel storage) and the
// bitmap only tells it its clip.
#include "gui/drawing/geometry/KRect.h"

class KSystemBitmap {
public:
    virtual ~KSystemBitmap();
    // The clip as the caller gave it, not limited to the bitmap.
    virtual void SetClip(const KRect& rect) = 0;
};

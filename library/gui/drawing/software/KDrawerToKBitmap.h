#pragma once
// KDrawerToKBitmap: the software drawer, the reference renderer. It paints
// into a target KBitmap (a window's back buffer, a screenshot); its drawing
// area is the target's size and its clip the target's clip.
#include "gui/drawing/KDrawer.h"

class KBitmap;

class KDrawerToKBitmap final : public KDrawer {
public:
    KDrawerToKBitmap() = default;
    explicit KDrawerToKBitmap(KBitmap* target) : target_(target) {}

    // The bitmap painted into (not owned; null: drawing does nothing).
    void SetTarget(KBitmap* target) { target_ = target; }
    KBitmap* GetTarget() const { return target_; }

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetClipRect(const KRect& rect) override;
    KRect GetClipRect() const override;
    void FillRectangle(const KRect& rect, KColor colour) override;

private:
    KBitmap* target_ = nullptr;
};

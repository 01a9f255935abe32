#pragma once
// KDrawer: the drawing interface a control paints through. Coordinates are
// device pixels of the drawing area (0, 0 top left); later drawing stays
// inside the clip rectangle, which never leaves the drawing area. Only what
// the window layer uses so far is here: the size, the clip and plain fills
// (the colour replaces the pixels, alpha included).
#include "gui/drawing/colors/KColor.h"
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>

class KDrawer {
public:
    virtual ~KDrawer() = default;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual void SetClipRect(const KRect& rect) = 0;
    virtual KRect GetClipRect() const = 0;
    // Fills the inclusive rectangle (within the clip).
    virtual void FillRectangle(const KRect& rect, KColor colour) = 0;
};

// A drawer placed at an origin inside another and clipped there: a control
// paints in its own coordinates through it. The target's clip is restored
// when the offset drawer goes.
class KOffsetDrawer final : public KDrawer {
public:
    // clip: in the target's coordinates.
    KOffsetDrawer(KDrawer& target, KPoint origin, const KRect& clip)
        : target_(target), origin_(origin), saved_(target.GetClipRect()) {
        target_.SetClipRect(clip.Intersected(saved_));
    }
    ~KOffsetDrawer() override { target_.SetClipRect(saved_); }
    KOffsetDrawer(const KOffsetDrawer&) = delete;
    KOffsetDrawer& operator=(const KOffsetDrawer&) = delete;

    int32_t GetWidth() const override { return target_.GetWidth(); }
    int32_t GetHeight() const override { return target_.GetHeight(); }
    void SetClipRect(const KRect& rect) override {
        target_.SetClipRect(rect.Moved(origin_.x, origin_.y).Intersected(saved_));
    }
    KRect GetClipRect() const override { return target_.GetClipRect().Moved(-origin_.x, -origin_.y); }
    void FillRectangle(const KRect& rect, KColor colour) override {
        target_.FillRectangle(rect.Moved(origin_.x, origin_.y), colour);
    }

private:
    KDrawer& target_;
    KPoint origin_;
    KRect saved_;
};

#pragma once
// KDrawerToKBitmap: the software drawer, the reference renderer. It paints
// into a target KBitmap (a window's back buffer, a screenshot); its drawing
// area is the target's size and its clip the target's clip. Each primitive
// switches once on the draw mode and runs a loop made for that mode
// (software/KBlendOps.h). Palettized or empty targets are not painted.
//
// The outlines, fills, round shapes, polygons, polylines and graph strips are
// drawn by software/shapes/, each written once over the mode's pixel
// operation.
#include "gui/drawing/KDrawer.h"

class KBitmap;
class KControl;
class KDrawerStyle;

class KDrawerToKBitmap final : public KDrawer {
public:
    KDrawerToKBitmap() = default;
    explicit KDrawerToKBitmap(KBitmap* target) : target_(target) {}
    // Over a target with the window's style, for the control being painted
    // in its paint state.
    KDrawerToKBitmap(KBitmap* target, KDrawerStyle* style, const KControl* control, uint8_t paintState)
        : target_(target), style_(style), control_(control), paintState_(paintState) {}

    // The bitmap painted into (not owned; null: drawing does nothing).
    void SetTarget(KBitmap* target) { target_ = target; }
    KBitmap* GetTarget() const { return target_; }
    void SetStyle(KDrawerStyle* style) { style_ = style; }
    void SetControl(const KControl* control) { control_ = control; }

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    KAlphaMask* GetStyleIcon(int32_t index) override;
    KBitmap* GetStyleBitmap(int32_t index) override;
    KFont* GetStyleFont(int32_t index) override;
    KColor GetStyleColor(int32_t index) override;
    KColor AdjustColorForBackground(KColor colour) override;
    int32_t GetStyleMetric(int32_t index) override;
    int32_t StyleUnitsToPixelsX(int32_t units) override;
    int32_t StyleUnitsToPixelsY(int32_t units) override;
    uint8_t GetPaintState() const override { return paintState_; }
    void SetPaintState(uint8_t state) override { paintState_ = state; }
    KRect GetClipRect() const override;
    void SetClipRect(const KRect& rect) override;
    void PatBlt(const KRect& dest, KBitmap* pattern, const KRect& patternRect, uint8_t alpha, KDrawMode mode) override;
    void BitBlt(KRect& dest, KBitmap* source, KPoint sourcePosition, uint8_t alpha, KDrawMode mode) override;
    void AlphaMask(KRect& dest, KAlphaMask* mask, KPoint maskPosition, const KColor& colour, KDrawMode mode) override;
    void StretchBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                    KDrawMode mode) override;
    using KDrawer::AlphaMask;
    using KDrawer::BitBlt;
    using KDrawer::StretchBlt;
    void StretchBltH(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                     KDrawMode mode) override;
    void StretchBltV(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                     KDrawMode mode) override;
    void RotatedBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, float angle, uint8_t alpha,
                    KDrawMode mode) override;
    void StretchBltArc(const KRect& dest, KBitmap* source, const KRect& sourceRect, double angleFrom, double angleTo,
                       uint8_t alpha, KDrawMode mode) override;
    void AlignedTextOut(KFont* font, const KRect& rect, const KString& text, uint8_t flags, const KColor& colour,
                        KDrawMode mode) override;
    void LineTo(const KPoint& point, const KPen& pen) override;
    void Line(const KPoint& from, const KPoint& to, const KPen& pen) override;
    void LineToF(const KPoint2D& point, const KPen& pen) override;
    void Line(const KPoint2D& from, const KPoint2D& to, const KPen& pen) override;
    void EndLineStrip() override { stripPoints_ = 0; }
    void Rectangle(KRect& rect, const KColor& colour, KDrawMode mode) override;
    using KDrawer::FillRectangle;
    void FillRectangle(const KRect& rect, const KColor& colour, KDrawMode mode) override;
    void FillRectangleGradient(const KRect& rect, const KColor& from, const KColor& to, int32_t direction,
                               KDrawMode mode) override;
    void RoundRectangle(const KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) override;
    void FillRoundRectangle(KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) override;
    void Circle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) override;
    void FillCircle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) override;
    void FillTriangle(KPoint a, KPoint b, KPoint c, const KColor& colour, KDrawMode mode) override;
    void PolyLine(const KArray<KPoint>& points, const KPen& pen, const KPoint& origin) override;
    void PolyLineF(const KArray<KPoint2D>& points, const KPen& pen, const KPoint& origin) override;
    void FillPolygon(const KArray<KPoint>& points, const KColor& colour, KDrawMode mode, const KPoint& origin) override;
    void FillPolygon(const KArray<KPoint2D>& points, const KColor& colour, KDrawMode mode,
                     const KPoint& origin) override;
    void PaintHorizontalPolyLine(const KArray<KPoint2D>& points, const KPen& pen, const KPoint& origin) override;
    void PaintHorizontalGraph(KArray<KPoint2D>& points, int32_t baseline, KColorSource& colours, KDrawMode mode,
                              const KPoint& origin) override;
    void PaintHorizontalIntervalGraph(KArray<KPoint2D>& upper, const KArray<KPoint2D>& lower, const KColor& colour,
                                      KDrawMode mode, const KPoint& origin) override;
    void SetPixel(const KPoint& point, const KColor& colour) override;

private:
    bool Paintable() const;
    void IntegerLine(KPoint from, KPoint to, const KPen& pen);

    KBitmap* target_ = nullptr;
    KDrawerStyle* style_ = nullptr;
    const KControl* control_ = nullptr;
    uint8_t paintState_ = 0;
    int32_t stripPoints_ = 0;
};

// The antialiased line of the software drawer, one pixel wide, drawn into the
// target within its clip with the mode (points clipped and ordered in place).
void DrawLineF(KBitmap& target, KPoint2D& p1, KPoint2D& p2, KColor colour, KDrawMode mode);

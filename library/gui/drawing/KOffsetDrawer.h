#pragma once
// The offset drawers: proxies through which a control paints in its own
// coordinates onto a surface with another origin.
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/KDrawerStyle.h"

class KControl;

// A drawer placed at an origin inside another: a control paints in its own
// coordinates through it. Every drawing operation is forwarded to the inner
// drawer with the origin added (points and rectangles in the proxy's own
// copies, polygons and graphs by their origin point only, so vertex arrays
// are never copied); the clip goes in moved and comes out moved back. Text
// goes through unchanged: KDrawer's text entry has added the origin already.
// The clip given at construction is set on the target and the target's clip
// is restored when the proxy goes. Style queries go to the inner drawer.
class KPlainOffsetDrawer : public KDrawer {
public:
    // clip: in the target's coordinates.
    KPlainOffsetDrawer(KDrawer& target, KPoint origin, const KRect& clip);
    ~KPlainOffsetDrawer() override;
    // The drawer it paints through.
    KDrawer& Target() const { return target_; }

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    KAlphaMask* GetStyleIcon(int32_t index) override { return target_.GetStyleIcon(index); }
    KBitmap* GetStyleBitmap(int32_t index) override { return target_.GetStyleBitmap(index); }
    KFont* GetStyleFont(int32_t index) override { return target_.GetStyleFont(index); }
    KColor GetStyleColor(int32_t index) override { return target_.GetStyleColor(index); }
    KColor AdjustColorForBackground(KColor colour) override { return target_.AdjustColorForBackground(colour); }
    int32_t GetStyleMetric(int32_t index) override { return target_.GetStyleMetric(index); }
    int32_t StyleUnitsToPixelsX(int32_t units) override { return target_.StyleUnitsToPixelsX(units); }
    int32_t StyleUnitsToPixelsY(int32_t units) override { return target_.StyleUnitsToPixelsY(units); }
    uint8_t GetPaintState() const override { return target_.GetPaintState(); }
    void SetPaintState(uint8_t state) override { target_.SetPaintState(state); }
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
    // Forwards the rectangle as given: the helper added the origin already.
    void AlignedTextOut(KFont* font, const KRect& rect, const KString& text, uint8_t flags, const KColor& colour,
                        KDrawMode mode) override;
    void LineTo(const KPoint& point, const KPen& pen) override;
    void Line(const KPoint& from, const KPoint& to, const KPen& pen) override;
    void LineToF(const KPoint2D& point, const KPen& pen) override;
    void Line(const KPoint2D& from, const KPoint2D& to, const KPen& pen) override;
    void EndLineStrip() override { target_.EndLineStrip(); }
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
    KRect Shift(const KRect& r) const { return r.Moved(originOffset.x, originOffset.y); }
    KPoint Shift(KPoint p) const { return KPoint{p.x + originOffset.x, p.y + originOffset.y}; }
    KPoint2D Shift(KPoint2D p) const { return KPoint2D{p.x + originOffset.x, p.y + originOffset.y}; }

    KDrawer& target_;
    KRect saved_;
};

// The offset drawer a window paints one control through: style queries are
// answered by the style painter for that control in its paint state (the
// control, the state and the painter travel with every query; the style
// resolves font -1 to the control's font, 0 without a control). Without a
// painter it answers as the plain proxy.
class KOffsetDrawer final : public KPlainOffsetDrawer {
public:
    using KPlainOffsetDrawer::KPlainOffsetDrawer;
    void SetStyleContext(const KControl* control, KDrawerStyle* painter, uint8_t paintState) {
        control_ = control;
        painter_ = painter;
        paintState_ = paintState;
    }
    const KControl* GetControl() const { return control_; }

    KAlphaMask* GetStyleIcon(int32_t index) override;
    KBitmap* GetStyleBitmap(int32_t index) override;
    KFont* GetStyleFont(int32_t index) override;
    KColor GetStyleColor(int32_t index) override;
    KColor AdjustColorForBackground(KColor colour) override;
    int32_t GetStyleMetric(int32_t index) override;
    int32_t StyleUnitsToPixelsX(int32_t units) override;
    int32_t StyleUnitsToPixelsY(int32_t units) override;
    uint8_t GetPaintState() const override;
    void SetPaintState(uint8_t state) override;

private:
    const KControl* control_ = nullptr;
    KDrawerStyle* painter_ = nullptr;
    uint8_t paintState_ = 0;
};

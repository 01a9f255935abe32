#pragma once
// KDrawer: the drawing interface every control, graph and style painter
// paints through. Coordinates are integer pixels of the drawing area (0, 0 top
// left, y down); an integer coordinate is a pixel's centre, and the
// floating-point forms use the same units. Rectangles are inclusive. Every
// primitive takes a KDrawMode; None and values outside 1..26 draw nothing in
// the software drawer. Primitives never throw to their caller.
//
// The non-virtual helpers (KDrawerHelpers.cpp, KDrawerFrame.cpp,
// KDrawerText.cpp) only compute rectangles and colours and call the virtual
// operations in a fixed order, so they behave alike on every drawer.
#include "core/containers/KArray.h"
#include "core/text/strings/KString.h"
#include "gui/drawing/KDrawMode.h"
#include "gui/drawing/colors/KColor.h"
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>

class KAlphaMask;
class KBitmap;
class KFont;

// The colours of a graph strip (PaintHorizontalGraph): its first colour
// and its fill colour for a relative position 0..1 along the graph. This one
// holds a pair and ignores the position; graph painters derive their
// gradients from it. The software strip fills with GetFillColor at 0.
class KColorSource {
public:
    KColorSource(KColor color, KColor fillColor) : first_(color), second_(fillColor) {}
    virtual ~KColorSource() = default;
    // True when it gives one colour only.
    virtual bool IsSingleColor() const { return first_ == second_; }
    virtual void GetColor(KColor& out, float) const { out = first_; }
    virtual void GetFillColor(KColor& out, float) const { out = second_; }
    // Multiplies both alphas, each limited to 0..255.
    virtual void ScaleAlpha(float factor);

private:
    KColor first_;
    KColor second_;
};

// A framed box: the box, modes, widths and colours of border and fill, the
// gradient kind of a two-colour fill and the frame kind (0 plain, 1 rounded,
// 2 round outer corners, 3..8 bars, 9 chamfered, 10 cut corners).
struct KFrameBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;
    int32_t borderMode = 1;
    int32_t fillMode = 1;
    int32_t borderWidth = 1;
    int32_t cornerSize = 0;
    uint32_t borderColour = 0;
    uint32_t fillColour = 0;
    uint32_t secondFillColour = 0;
    int32_t gradientKind = 0;
    int32_t frameKind = 0;
};

class KDrawer {
public:
    KDrawer() = default;
    virtual ~KDrawer() = default;
    KDrawer(const KDrawer&) = delete;
    KDrawer& operator=(const KDrawer&) = delete;

    // ---- the 48 operations
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual KAlphaMask* GetStyleIcon(int32_t index) = 0;
    virtual KBitmap* GetStyleBitmap(int32_t index) = 0;
    // -1: the painted control's own font index.
    virtual KFont* GetStyleFont(int32_t index) = 0;
    virtual KColor GetStyleColor(int32_t index) = 0;
    virtual KColor AdjustColorForBackground(KColor colour) = 0;
    virtual int32_t GetStyleMetric(int32_t index) = 0;
    virtual int32_t StyleUnitsToPixelsX(int32_t units) = 0;
    virtual int32_t StyleUnitsToPixelsY(int32_t units) = 0;
    virtual uint8_t GetPaintState() const = 0;
    virtual void SetPaintState(uint8_t state) = 0;
    virtual KRect GetClipRect() const = 0;
    virtual void SetClipRect(const KRect& rect) = 0;
    // Fills dest by repeating patternRect of the pattern from dest's top left.
    virtual void PatBlt(const KRect& dest, KBitmap* pattern, const KRect& patternRect, uint8_t alpha,
                        KDrawMode mode) = 0;
    // Unscaled; dest is clipped in place (right and bottom to the source's size).
    virtual void BitBlt(KRect& dest, KBitmap* source, KPoint sourcePosition, uint8_t alpha, KDrawMode mode) = 0;
    virtual void AlphaMask(KRect& dest, KAlphaMask* mask, KPoint maskPosition, const KColor& colour,
                           KDrawMode mode) = 0;
    virtual void StretchBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                            KDrawMode mode) = 0;
    // Rounds each edge to the nearest integer (ties to even).
    virtual void StretchBlt(const KRectF& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                            KDrawMode mode);
    virtual void AlphaMask(const KRect& dest, KAlphaMask* mask, KPoint maskPosition, KColor colour, KDrawMode mode);
    virtual void BitBlt(const KRect& dest, KBitmap* source, KPoint sourcePosition, uint8_t alpha, KDrawMode mode);
    // Stretched over dest's width, repeated vertically at its own height.
    virtual void StretchBltH(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                             KDrawMode mode) = 0;
    // Stretched vertically, repeated horizontally.
    virtual void StretchBltV(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                             KDrawMode mode) = 0;
    virtual void RotatedBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, float angle, uint8_t alpha,
                            KDrawMode mode) = 0;
    virtual void StretchBltArc(const KRect& dest, KBitmap* source, const KRect& sourceRect, double angleFrom,
                               double angleTo, uint8_t alpha, KDrawMode mode) = 0;
    // Lays the text out in rect and paints each glyph's mask; nothing when the
    // font has no face. The rectangle is used as given (no origin offset).
    virtual void AlignedTextOut(KFont* font, const KRect& rect, const KString& text, uint8_t flags,
                                const KColor& colour, KDrawMode mode) = 0;
    // The first call of a strip records the point; later ones draw to it.
    virtual void LineTo(const KPoint& point, const KPen& pen) = 0;
    virtual void Line(const KPoint& from, const KPoint& to, const KPen& pen) = 0;
    virtual void LineToF(const KPoint2D& point, const KPen& pen) = 0;
    virtual void Line(const KPoint2D& from, const KPoint2D& to, const KPen& pen) = 0;
    virtual void EndLineStrip() = 0;
    // The outline of the rectangle; a reversed one is ordered first, and the
    // ordered rectangle is handed back through rect.
    virtual void Rectangle(KRect& rect, const KColor& colour, KDrawMode mode) = 0;
    virtual void FillRectangle(const KRect& rect, const KColor& colour, KDrawMode mode) = 0;
    // direction 1: from left to right, else top to bottom.
    virtual void FillRectangleGradient(const KRect& rect, const KColor& from, const KColor& to, int32_t direction,
                                       KDrawMode mode) = 0;
    virtual void RoundRectangle(const KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) = 0;
    virtual void FillRoundRectangle(KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) = 0;
    virtual void Circle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) = 0;
    virtual void FillCircle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) = 0;
    virtual void FillTriangle(KPoint a, KPoint b, KPoint c, const KColor& colour, KDrawMode mode) = 0;
    virtual void PolyLine(const KArray<KPoint>& points, const KPen& pen, const KPoint& origin) = 0;
    virtual void PolyLineF(const KArray<KPoint2D>& points, const KPen& pen, const KPoint& origin) = 0;
    virtual void FillPolygon(const KArray<KPoint>& points, const KColor& colour, KDrawMode mode,
                             const KPoint& origin) = 0;
    virtual void FillPolygon(const KArray<KPoint2D>& points, const KColor& colour, KDrawMode mode,
                             const KPoint& origin) = 0;
    virtual void PaintHorizontalPolyLine(const KArray<KPoint2D>& points, const KPen& pen, const KPoint& origin) = 0;
    virtual void PaintHorizontalGraph(KArray<KPoint2D>& points, int32_t baseline, KColorSource& colours, KDrawMode mode,
                                      const KPoint& origin) = 0;
    virtual void PaintHorizontalIntervalGraph(KArray<KPoint2D>& upper, const KArray<KPoint2D>& lower,
                                              const KColor& colour, KDrawMode mode, const KPoint& origin) = 0;
    virtual void SetPixel(const KPoint& point, const KColor& colour) = 0;

    // A plain fill that replaces the pixels, alpha included (Copy).
    void FillRectangle(const KRect& rect, KColor colour) { FillRectangle(rect, colour, KDrawMode::Copy); }

    // ---- helpers (non-virtual)
    void StretchBltCentered(KPoint centre, KBitmap* bitmap, KSize size, uint8_t alpha, KDrawMode mode);
    void DrawBitmapFitWidth(const KRect& rect, KBitmap* bitmap, int32_t bottomRows, const KColor* fill, uint8_t alpha,
                            KDrawMode mode);
    // Throws "Invalid bitmap layout flags specified for processing." for a
    // low byte above 3 without bit 2.
    void DrawBitmapLayout(const KRect& dest, KBitmap* bitmap, const KRect& source, int32_t layout, uint8_t alpha,
                          KDrawMode mode);
    // The nine-patch stretch: returns the scale applied to the corners.
    double StretchBltBorders(const KRect& dest, KBitmap* bitmap, const KRect& source, KSize corner,
                             int32_t centreLayout, int32_t edgeLayoutH, int32_t edgeLayoutV, uint8_t alpha,
                             KDrawMode mode, double scale);
    void FillRectangleGradientLines(const KRect& rect, const KColor& a, const KColor& b, int32_t direction,
                                    KDrawMode mode);
    void FillRectangleGradientKind(const KRect& rect, const KColor& a, const KColor& b, int32_t kind, KDrawMode mode);
    void FillRectangleGradientMirrored(const KRect& rect, const KColor& a, const KColor& b, int32_t direction,
                                       KDrawMode mode);
    // A mask or bitmap at its natural size (negative width: the source
    // rectangle's extent), shrunk with its aspect kept when it does not fit
    // the rectangle and placed by the fit flags (1 left, 2 right, 4 full
    // width; 8 top, 16 bottom, 32 full height; else centred, an odd pixel of
    // room going before the picture). Sizes are fitted as extents (right -
    // left) in integers. At the source's own extent the mask goes through
    // AlphaMask (the bitmap through BitBlt); otherwise stretched. out gets
    // the rectangle drawn, (0, 0, -1, -1) for an empty rectangle or a
    // picture of at most one pixel across.
    void DrawBitmapFitted(KRect& out, const KRect& rect, KAlphaMask* mask, const KRect& source, uint8_t fit,
                          const KColor& colour, KDrawMode mode, KSize natural);
    void DrawImageFitted(KRect& out, const KRect& rect, KBitmap* bitmap, const KRect& source, uint8_t fit,
                         uint8_t alpha, KDrawMode mode, KSize natural);
    void PaintFrameBarsV(const KFrameBox& box, int32_t inset, bool left, bool right);
    void PaintFrameBarsH(const KFrameBox& box, int32_t inset, bool top, bool bottom);
    void PaintFrame(const KFrameBox& box);
    // The text with the drawer's origin offset added to rect (the caller's
    // rectangle keeps the shifted value) and, for fonts of more than 10 pixels
    // line height, a one-pixel shadow by the text shadow strength. Guarded.
    void AlignedTextOutWithShadow(KFont* font, KRect& rect, const KString& text, uint8_t flags, const KColor& colour,
                                  KDrawMode mode);
    // The text in a rectangle of the control's own coordinates: the drawer's
    // origin offset added, as the shapes add it themselves; no shadow.
    void ControlTextOut(KFont* font, const KRect& rect, const KString& text, uint8_t flags, const KColor& colour,
                        KDrawMode mode) {
        AlignedTextOut(font, rect.Moved(originOffset.x, originOffset.y), text, flags, colour, mode);
    }

    // ---- data of the base
    // The drawer the offset drawer forwards to (not owned).
    KDrawer* inner = nullptr;
    KPoint originOffset;
    // When not 0, the offset drawer's answers for GetWidth and GetHeight.
    int32_t fixedWidth = 0;
    int32_t fixedHeight = 0;
    uint8_t textShadowStrength = 0;
};

// A saved clip on the caller's stack: the new clip is the rectangle, or its
// intersection with the saved clip. Draw only while IsEmpty() is false.
class KDrawerClipScope {
public:
    KDrawerClipScope(KDrawer& drawer, const KRect& rect, bool intersect);
    ~KDrawerClipScope() { Restore(); }
    KDrawerClipScope(const KDrawerClipScope&) = delete;
    KDrawerClipScope& operator=(const KDrawerClipScope&) = delete;

    // Against the saved clip: a non-empty result is set; an empty one only
    // marks the scope empty.
    void Set(const KRect& rect, bool intersect);
    void Restore();
    bool IsEmpty() const { return empty_; }
    bool IsActive() const { return active_; }

private:
    KDrawer& drawer_;
    KRect saved_ = KRect::Empty();
    bool empty_ = false;
    bool active_ = false;
};

#pragma once
// A drawer that paints nothing and records, for every blit, which bitmap it
// drew (so a test can tell the chosen entry and cache copy), the source
// rectangle, the blit kind, the alpha and the mode, and for every fill its
// colour and mode. Style painting goes through the drawer's helpers
// (nine-patch, fitted, frame), which end in these calls.
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"

#include <string>
#include <vector>

struct StyleBlit {
    std::string kind;
    const KBitmap* bitmap = nullptr;
    KRect source;
    uint8_t alpha = 0;
    KDrawMode mode = KDrawMode::None;
    // Where it went and the clip it was drawn under.
    KRect dest;
    KRect clip;
};

// A circle, filled circle, line or mask: its kind, centre or first point,
// radius or second point, colour.
struct StyleShape {
    std::string kind;
    KPoint a;
    KPoint b;
    int32_t radius = 0;
    uint32_t colour = 0;
};

struct StyleTriangle {
    KPoint a;
    KPoint b;
    KPoint c;
    uint32_t colour = 0;
    KDrawMode mode = KDrawMode::None;
};

struct StyleText {
    KRect rect;
    std::string text;
    uint8_t flags = 0;
    uint32_t colour = 0;
    KRect clip;
};

struct StyleFill {
    std::string kind;
    KRect rect;
    uint32_t colour = 0;
    KDrawMode mode = KDrawMode::None;
};

class StyleRecordingDrawer final : public KDrawer {
public:
    std::vector<StyleBlit> blits;
    std::vector<StyleFill> fills;
    std::vector<StyleShape> shapes;
    std::vector<StyleTriangle> triangles;
    std::vector<StyleText> texts;

    int32_t GetWidth() const override { return 400; }
    int32_t GetHeight() const override { return 400; }
    KAlphaMask* GetStyleIcon(int32_t) override { return nullptr; }
    KBitmap* GetStyleBitmap(int32_t) override { return nullptr; }
    KFont* GetStyleFont(int32_t) override { return nullptr; }
    KColor GetStyleColor(int32_t) override { return KColor(0xFFFFFFFFu); }
    KColor AdjustColorForBackground(KColor colour) override { return colour; }
    int32_t GetStyleMetric(int32_t) override { return 0; }
    int32_t StyleUnitsToPixelsX(int32_t units) override { return units; }
    int32_t StyleUnitsToPixelsY(int32_t units) override { return units; }
    uint8_t GetPaintState() const override { return paintState_; }
    void SetPaintState(uint8_t state) override { paintState_ = state; }
    KRect GetClipRect() const override { return clip_; }
    void SetClipRect(const KRect& rect) override { clip_ = rect; }

    void PatBlt(const KRect& d, KBitmap* b, const KRect& s, uint8_t a, KDrawMode m) override {
        Blit("pattern", b, s, a, m, d);
    }
    void BitBlt(KRect& dest, KBitmap* b, KPoint from, uint8_t a, KDrawMode m) override {
        Blit("copy", b, KRect{from.x, from.y, from.x + dest.right - dest.left, from.y + dest.bottom - dest.top}, a, m,
             dest);
    }
    void AlphaMask(KRect& d, KAlphaMask*, KPoint, const KColor& c, KDrawMode) override {
        shapes.push_back(StyleShape{"mask", KPoint{d.left, d.top}, KPoint{d.right, d.bottom}, 0, c.argb});
    }
    void StretchBlt(const KRect& d, KBitmap* b, const KRect& s, uint8_t a, KDrawMode m) override {
        Blit("stretch", b, s, a, m, d);
    }
    using KDrawer::AlphaMask;
    using KDrawer::BitBlt;
    using KDrawer::StretchBlt;
    void StretchBltH(const KRect& d, KBitmap* b, const KRect& s, uint8_t a, KDrawMode m) override {
        Blit("stretchH", b, s, a, m, d);
    }
    void StretchBltV(const KRect& d, KBitmap* b, const KRect& s, uint8_t a, KDrawMode m) override {
        Blit("stretchV", b, s, a, m, d);
    }
    void RotatedBlt(const KRect&, KBitmap* b, const KRect& s, float angle, uint8_t a, KDrawMode m) override {
        Blit("rotated", b, s, a, m);
        lastAngle = angle;
    }
    void StretchBltArc(const KRect&, KBitmap* b, const KRect& s, double from, double to, uint8_t a,
                       KDrawMode m) override {
        Blit("arc", b, s, a, m);
        arcFrom = from;
        arcTo = to;
    }
    void AlignedTextOut(KFont*, const KRect& r, const KString& t, uint8_t f, const KColor& c, KDrawMode) override {
        texts.push_back(StyleText{r, t.ToUtf8(), f, c.argb, clip_});
    }
    void LineTo(const KPoint&, const KPen&) override {}
    void Line(const KPoint& a, const KPoint& b, const KPen& p) override {
        shapes.push_back(StyleShape{"line", a, b, 0, p.colour.argb});
    }
    void LineToF(const KPoint2D&, const KPen&) override {}
    void Line(const KPoint2D&, const KPoint2D&, const KPen&) override {}
    void EndLineStrip() override {}
    void Rectangle(KRect& r, const KColor& c, KDrawMode m) override { Fill("outline", r, c, m); }
    using KDrawer::FillRectangle;
    void FillRectangle(const KRect& r, const KColor& c, KDrawMode m) override { Fill("fill", r, c, m); }
    void FillRectangleGradient(const KRect& r, const KColor& a, const KColor&, int32_t, KDrawMode m) override {
        Fill("gradient", r, a, m);
    }
    void RoundRectangle(const KRect& r, int32_t, const KColor& c, KDrawMode m) override { Fill("outline", r, c, m); }
    void FillRoundRectangle(KRect& r, int32_t, const KColor& c, KDrawMode m) override { Fill("fill", r, c, m); }
    void Circle(KPoint c, int32_t r, const KColor& k, KDrawMode) override {
        shapes.push_back(StyleShape{"circle", c, c, r, k.argb});
    }
    void FillCircle(KPoint c, int32_t r, const KColor& k, KDrawMode) override {
        shapes.push_back(StyleShape{"disc", c, c, r, k.argb});
    }
    void FillTriangle(KPoint a, KPoint b, KPoint c, const KColor& k, KDrawMode m) override {
        triangles.push_back(StyleTriangle{a, b, c, k.argb, m});
    }
    void PolyLine(const KArray<KPoint>&, const KPen&, const KPoint&) override {}
    void PolyLineF(const KArray<KPoint2D>&, const KPen&, const KPoint&) override {}
    void FillPolygon(const KArray<KPoint>&, const KColor& c, KDrawMode m, const KPoint&) override {
        Fill("polygon", KRect{}, c, m);
    }
    void FillPolygon(const KArray<KPoint2D>&, const KColor& c, KDrawMode m, const KPoint&) override {
        Fill("polygon", KRect{}, c, m);
    }
    void PaintHorizontalPolyLine(const KArray<KPoint2D>&, const KPen&, const KPoint&) override {}
    void PaintHorizontalGraph(KArray<KPoint2D>&, int32_t, KColorSource&, KDrawMode, const KPoint&) override {}
    void PaintHorizontalIntervalGraph(KArray<KPoint2D>&, const KArray<KPoint2D>&, const KColor&, KDrawMode,
                                      const KPoint&) override {}
    void SetPixel(const KPoint&, const KColor&) override {}

    float lastAngle = 0.0f;
    double arcFrom = 0.0;
    double arcTo = 0.0;

private:
    void Blit(const char* kind, KBitmap* b, const KRect& s, uint8_t a, KDrawMode m, const KRect& d = KRect{}) {
        blits.push_back(StyleBlit{kind, b, s, a, m, d, clip_});
    }
    void Fill(const char* kind, const KRect& r, const KColor& c, KDrawMode m) {
        fills.push_back(StyleFill{kind, r, c.argb, m});
    }
    KRect clip_{0, 0, 399, 399};
    uint8_t paintState_ = 0;
};

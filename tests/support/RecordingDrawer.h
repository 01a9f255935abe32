#pragma once
// A drawer that paints nothing and records every call it receives as one line
// of text ("FillRectangle 1,2,3,4 FF000000 m12"), so tests can check the
// order in which helpers call the drawing operations. Its clip starts as the
// drawing area and follows SetClipRect.
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"

#include <cstdio>
#include <string>
#include <vector>

class RecordingDrawer final : public KDrawer {
public:
    explicit RecordingDrawer(int32_t width = 100, int32_t height = 100)
        : width_(width), height_(height), clip_{0, 0, width - 1, height - 1} {}

    std::vector<std::string> calls;
    // The vertex array and origin of the last polyline, polygon or graph call.
    const void* lastVertices = nullptr;
    KPoint lastOrigin;
    int32_t metric = 0;
    KFont* font = nullptr;

    static std::string R(const KRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    static std::string C(KColor c) {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", c.argb);
        return text;
    }
    static std::string M(KDrawMode m) { return "m" + std::to_string(static_cast<int>(m)); }
    static std::string P(KPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    void Add(std::string line) { calls.push_back(std::move(line)); }

    int32_t GetWidth() const override { return width_; }
    int32_t GetHeight() const override { return height_; }
    KAlphaMask* GetStyleIcon(int32_t) override { return nullptr; }
    KBitmap* GetStyleBitmap(int32_t) override { return nullptr; }
    KFont* GetStyleFont(int32_t) override { return font; }
    KColor GetStyleColor(int32_t) override { return KColor(0xFFFFFFFFu); }
    KColor AdjustColorForBackground(KColor colour) override { return colour; }
    int32_t GetStyleMetric(int32_t) override { return metric; }
    int32_t StyleUnitsToPixelsX(int32_t units) override { return units; }
    int32_t StyleUnitsToPixelsY(int32_t units) override { return units; }
    uint8_t GetPaintState() const override { return 0; }
    void SetPaintState(uint8_t) override {}
    KRect GetClipRect() const override { return clip_; }
    void SetClipRect(const KRect& rect) override {
        clip_ = rect;
        Add("SetClipRect " + R(rect));
    }
    void PatBlt(const KRect& dest, KBitmap*, const KRect& source, uint8_t, KDrawMode mode) override {
        Add("PatBlt " + R(dest) + " " + R(source) + " " + M(mode));
    }
    void BitBlt(KRect& dest, KBitmap*, KPoint from, uint8_t, KDrawMode mode) override {
        Add("BitBlt " + R(dest) + " " + P(from) + " " + M(mode));
    }
    void AlphaMask(KRect& dest, KAlphaMask*, KPoint from, const KColor& colour, KDrawMode mode) override {
        Add("AlphaMask " + R(dest) + " " + P(from) + " " + C(colour) + " " + M(mode));
    }
    void StretchBlt(const KRect& dest, KBitmap*, const KRect& source, uint8_t, KDrawMode mode) override {
        Add("StretchBlt " + R(dest) + " " + R(source) + " " + M(mode));
    }
    using KDrawer::AlphaMask;
    using KDrawer::BitBlt;
    using KDrawer::StretchBlt;
    void StretchBltH(const KRect& dest, KBitmap*, const KRect& source, uint8_t, KDrawMode mode) override {
        Add("StretchBltH " + R(dest) + " " + R(source) + " " + M(mode));
    }
    void StretchBltV(const KRect& dest, KBitmap*, const KRect& source, uint8_t, KDrawMode mode) override {
        Add("StretchBltV " + R(dest) + " " + R(source) + " " + M(mode));
    }
    void RotatedBlt(const KRect& dest, KBitmap*, const KRect&, float, uint8_t, KDrawMode) override {
        Add("RotatedBlt " + R(dest));
    }
    void StretchBltArc(const KRect& dest, KBitmap*, const KRect&, double, double, uint8_t, KDrawMode) override {
        Add("StretchBltArc " + R(dest));
    }
    void AlignedTextOut(KFont*, const KRect& rect, const KString& text, uint8_t flags, const KColor& colour,
                        KDrawMode mode) override {
        Add("AlignedTextOut " + R(rect) + " " + text.ToUtf8() + " f" + std::to_string(flags) + " " + C(colour) + " " +
            M(mode));
    }
    void LineTo(const KPoint& p, const KPen&) override { Add("LineTo " + P(p)); }
    void Line(const KPoint& a, const KPoint& b, const KPen&) override { Add("Line " + P(a) + " " + P(b)); }
    void LineToF(const KPoint2D&, const KPen&) override { Add("LineToF"); }
    void Line(const KPoint2D&, const KPoint2D&, const KPen&) override { Add("LineF"); }
    void EndLineStrip() override { Add("EndLineStrip"); }
    void Rectangle(KRect& rect, const KColor& colour, KDrawMode mode) override {
        Add("Rectangle " + R(rect) + " " + C(colour) + " " + M(mode));
    }
    using KDrawer::FillRectangle;
    void FillRectangle(const KRect& rect, const KColor& colour, KDrawMode mode) override {
        Add("FillRectangle " + R(rect) + " " + C(colour) + " " + M(mode));
    }
    void FillRectangleGradient(const KRect& rect, const KColor& a, const KColor& b, int32_t direction,
                               KDrawMode mode) override {
        Add("FillRectangleGradient " + R(rect) + " " + C(a) + " " + C(b) + " d" + std::to_string(direction) + " " +
            M(mode));
    }
    void RoundRectangle(const KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) override {
        Add("RoundRectangle " + R(rect) + " r" + std::to_string(radius) + " " + C(colour) + " " + M(mode));
    }
    void FillRoundRectangle(KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) override {
        Add("FillRoundRectangle " + R(rect) + " r" + std::to_string(radius) + " " + C(colour) + " " + M(mode));
    }
    void Circle(KPoint centre, int32_t radius, const KColor&, KDrawMode) override {
        Add("Circle " + P(centre) + " r" + std::to_string(radius));
    }
    void FillCircle(KPoint centre, int32_t radius, const KColor&, KDrawMode) override {
        Add("FillCircle " + P(centre) + " r" + std::to_string(radius) + " clip " + R(clip_));
    }
    void FillTriangle(KPoint, KPoint, KPoint, const KColor&, KDrawMode) override { Add("FillTriangle"); }
    void PolyLine(const KArray<KPoint>& points, const KPen& pen, const KPoint& origin) override {
        lastVertices = &points;
        lastOrigin = origin;
        std::string line = "PolyLine";
        for (const KPoint& p : points) line += " " + P(p);
        Add(line + " " + C(pen.colour) + " w" + std::to_string(pen.width) + " " + M(pen.mode));
    }
    void PolyLineF(const KArray<KPoint2D>&, const KPen&, const KPoint&) override { Add("PolyLineF"); }
    void FillPolygon(const KArray<KPoint>& points, const KColor& colour, KDrawMode mode, const KPoint&) override {
        std::string line = "FillPolygon";
        for (const KPoint& p : points) line += " " + P(p);
        Add(line + " " + C(colour) + " " + M(mode));
    }
    void FillPolygon(const KArray<KPoint2D>& points, const KColor&, KDrawMode, const KPoint&) override {
        Add("FillPolygonF " + std::to_string(points.Count()));
    }
    void PaintHorizontalPolyLine(const KArray<KPoint2D>&, const KPen&, const KPoint&) override {
        Add("PaintHorizontalPolyLine");
    }
    void PaintHorizontalGraph(KArray<KPoint2D>& points, int32_t, KColorSource&, KDrawMode,
                              const KPoint& origin) override {
        lastVertices = &points;
        lastOrigin = origin;
        Add("PaintHorizontalGraph");
    }
    void PaintHorizontalIntervalGraph(KArray<KPoint2D>&, const KArray<KPoint2D>&, const KColor&, KDrawMode,
                                      const KPoint&) override {
        Add("PaintHorizontalIntervalGraph");
    }
    void SetPixel(const KPoint& p, const KColor&) override { Add("SetPixel " + P(p)); }

private:
    int32_t width_;
    int32_t height_;
    KRect clip_;
};

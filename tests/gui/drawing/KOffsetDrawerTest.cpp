// The offset drawers: what reaches the inner drawer, and where the style
// queries of a control's proxy go.
#include "gui/drawing/KDrawerStyle.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "support/RecordingDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers every query with a recognisable value and records what it was asked.
class RecordingStyle final : public KDrawerStyle {
public:
    KAlphaMask* GetIcon(int32_t index) override { return Note("icon", index, nullptr, 0), nullptr; }
    KBitmap* GetBitmap(int32_t index) override { return Note("bitmap", index, nullptr, 0), nullptr; }
    KFont* GetFont(int32_t index, const KControl* control, uint8_t state) override {
        return Note("font", index, control, state), nullptr;
    }
    KColor GetColor(int32_t index, const KControl* control, uint8_t state) override {
        Note("colour", index, control, state);
        return KColor(0xFF000000u + static_cast<uint32_t>(index));
    }
    KColor AdjustColorForBackground(KColor colour, uint8_t state) override {
        Note("adjust", 0, nullptr, state);
        return colour;
    }
    int32_t GetMetric(int32_t index) override { return index * 10; }
    int32_t UnitsToPixelsX(int32_t units) override { return units * 2; }
    int32_t UnitsToPixelsY(int32_t units) override { return units * 3; }
    void Note(const char* what, int32_t index, const KControl* control, uint8_t state) {
        asked.push_back(std::string(what) + " " + std::to_string(index) + (control ? " control" : " none") + " s" +
                        std::to_string(state));
    }
    std::vector<std::string> asked;
};

}  // namespace

TEST(KOffsetDrawer, SizesAndTheClipAreSeenInTheProxysOwnCoordinates) {
    RecordingDrawer inner(100, 100);
    {
        KPlainOffsetDrawer placed(inner, KPoint{-10, 0}, KRect{0, 0, 99, 99});
        EXPECT_EQ(placed.GetWidth(), 110);
        placed.fixedWidth = 30;
        EXPECT_EQ(placed.GetWidth(), 30);
    }
    KPlainOffsetDrawer placed(inner, KPoint{20, 30}, KRect{0, 0, 99, 99});
    EXPECT_EQ(placed.GetClipRect(), (KRect{-20, -30, 79, 69}));
    EXPECT_EQ(placed.GetHeight(), 70);
    inner.calls.clear();
    placed.SetClipRect(KRect{0, 0, 9, 9});
    EXPECT_EQ(inner.calls, (std::vector<std::string>{"SetClipRect 20,30,29,39"}));
    EXPECT_EQ(placed.GetClipRect(), (KRect{0, 0, 9, 9}));
}

TEST(KOffsetDrawer, CoordinatesGoInMovedAndTheCallersValuesStayAsTheyWere) {
    RecordingDrawer inner(300, 300);
    KPlainOffsetDrawer placed(inner, KPoint{10, 20}, KRect{0, 0, 299, 299});
    inner.calls.clear();
    const KRect rect{1, 2, 3, 4};
    placed.FillRectangle(rect, KColor(0xFF112233u), KDrawMode::Copy);
    EXPECT_EQ(rect, (KRect{1, 2, 3, 4}));
    // The double form rounds each edge (ties to even) before the offset.
    placed.StretchBlt(KRectF{0.5, 1.5, 10.5, 20.49}, nullptr, KRect{0, 0, 9, 9}, 255, KDrawMode::Copy);
    KArray<KPoint> vertices;
    for (int32_t i = 0; i < 100; ++i) vertices.Add(KPoint{i, 2 * i});
    placed.PolyLine(vertices, KPen{}, KPoint{0, 0});
    ASSERT_EQ(inner.calls.size(), 3u);
    EXPECT_EQ(inner.calls[0], "FillRectangle 11,22,13,24 FF112233 m12");
    EXPECT_EQ(inner.calls[1], "StretchBlt 10,22,20,40 0,0,9,9 m12");
    // Vertices travel by their origin: the same array, unchanged.
    EXPECT_EQ(inner.lastVertices, &vertices);
    EXPECT_EQ(inner.lastOrigin, (KPoint{10, 20}));
    EXPECT_EQ(vertices[99], (KPoint{99, 198}));
}

TEST(KOffsetDrawer, AControlsProxyAsksItsStylePainterWithTheControlAndItsPaintState) {
    RecordingDrawer inner(100, 100);
    RecordingStyle style;
    KOffsetDrawer placed(inner, KPoint{5, 5}, KRect{0, 0, 99, 99});
    // Without a painter it answers as the plain proxy does.
    EXPECT_EQ(placed.GetStyleColor(3).argb, 0xFFFFFFFFu);
    placed.SetStyleContext(nullptr, &style, 5);
    placed.GetStyleFont(-1);
    EXPECT_EQ(placed.GetStyleColor(3).argb, 0xFF000003u);
    placed.SetPaintState(2);
    EXPECT_EQ(placed.GetPaintState(), 2);
    placed.GetStyleFont(1);
    EXPECT_EQ(placed.GetStyleMetric(4), 40);
    EXPECT_EQ(placed.StyleUnitsToPixelsX(4), 8);
    EXPECT_EQ(placed.StyleUnitsToPixelsY(4), 12);
    EXPECT_EQ(style.asked, (std::vector<std::string>{"font -1 none s5", "colour 3 none s5", "font 1 none s2"}));
}

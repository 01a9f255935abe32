// A meter with its decibel axis, painted by the software drawer.
#include "gui/controls/meters/KMeterBar.h"
#include "gui/controls/meters/KMeterControl.h"
#include "gui/drawing/KDrawerStyle.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/graphs/scales/KMeterScale.h"
#include "gui/graphs/scales/KScalePainter.h"
#include "support/FontTestHome.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ScaleStyle final : KDrawerStyle {
    KFont* font = nullptr;
    KAlphaMask* GetIcon(int32_t) override { return nullptr; }
    KBitmap* GetBitmap(int32_t) override { return nullptr; }
    KFont* GetFont(int32_t, const KControl*, uint8_t) override { return font; }
    KColor GetColor(int32_t index, const KControl*, uint8_t) override {
        switch (index) {
        case 0: return KColor(0xFFC8CCD0u);  // text
        case 1: return KColor(0xFF30D060u);
        default: return KColor(0xFFE05030u);
        }
    }
    KColor AdjustColorForBackground(KColor colour, uint8_t) override { return colour; }
    int32_t GetMetric(int32_t) override { return 0; }
    int32_t UnitsToPixelsX(int32_t units) override { return units; }
    int32_t UnitsToPixelsY(int32_t units) override { return units; }
};

}  // namespace

// Two channel bars beside a silence-to-0 dB axis (square-root of amplitude)
// and a -80 .. 0 dB axis under a horizontal bar.
TEST(MeterScalePicture, MeterWithItsDecibelAxes) {
    FontTestHome home;
    KFont font;
    KFontDescription d;
    d.faceName = KString("DejaVu Sans Book");
    d.height = 9;
    font.Assign(d);
    ASSERT_TRUE(font.HasFace());
    ScaleStyle style;
    style.font = &font;

    KBitmap picture(KSize{200, 160});
    picture.Fill(KColor(0xFF101418u));
    KDrawerToKBitmap target(&picture, &style, nullptr, 0);

    const double levels[2][2] = {{0.0, 0.708}, {0.0, 0.5}};
    for (int32_t channel = 0; channel < 2; ++channel) {
        auto meter = std::make_unique<KMeterControl>(nullptr, KString("Meter"));
        meter->SetSize(12, 130);
        meter->UpdateRectangles();
        meter->SetLineSize(2);
        KTwoLevelMeterBar bar;
        bar.lowSource.Set(levels[channel][0]);
        bar.highSource.Set(levels[channel][1]);
        meter->AddBar(&bar);
        const int32_t x = 62 + channel * 16;
        KOffsetDrawer drawer(target, KPoint{x, 10}, KRect{x, 10, x + 11, 139});
        meter->PaintContent(drawer);
    }
    KMeterScale vertical;
    vertical.SetType(3);
    const KRect left{4, 10, 58, 139};
    KScaleLayout layout;
    ASSERT_TRUE(vertical.Layout(target, left, 0, layout, KScaleLabelStyle{2, true}, 0.0, 1.0, -1));
    PaintScaleLayout(target, layout, left, 0, KScalePaintStyle{});

    auto wide = std::make_unique<KMeterControl>(nullptr, KString("Wide"));
    wide->SetSize(90, 10);
    wide->UpdateRectangles();
    wide->SetLineSize(1);
    wide->SetOrientation(1);
    KTwoLevelMeterBar bar;
    bar.highSource.Set(0.75);
    wide->AddBar(&bar);
    {
        KOffsetDrawer drawer(target, KPoint{102, 10}, KRect{102, 10, 191, 19});
        wide->PaintContent(drawer);
    }
    KMeterScale horizontal;
    horizontal.SetType(5);
    const KRect below{102, 21, 191, 40};
    layout.Clear();
    ASSERT_TRUE(horizontal.Layout(target, below, 1, layout, KScaleLabelStyle{3, true}, 0.0, 1.0, -1));
    PaintScaleLayout(target, layout, below, 1, KScalePaintStyle{});
    vexholt_test::ExpectMatchesPicture(picture, "meter_scale");
}

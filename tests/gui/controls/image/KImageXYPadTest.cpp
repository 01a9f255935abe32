// The image X/Y pad: the handle margin, the errors, the picture, and a drag
// that moves both parameters.
#include "gui/controls/image/KImageXYPad.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/ImageControlRig.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

using testsupport::ImageControlRig;

namespace {

struct ImagePadRig : ImageControlRig {
    ImagePadRig() : x(0.5, 0.0, 1.0), y(0.5, 0.0, 1.0) { AddBlank("grip", 40, 40); }
    ~ImagePadRig() { DropControls(); }
    KImageXYPad* Read(const std::string& element) {
        auto* pad = new KImageXYPad(window, KString("Pad"), &x, &y);
        pad->ReadImageAttributes(Element(element), &library);
        return pad;
    }
    KParameterDoubleOf<KValueDouble> x;
    KParameterDoubleOf<KValueDouble> y;
};

}  // namespace

TEST(KImageXYPad, TheHandleMarginFollowsHandleSizeResizeAndBorder) {
    ImagePadRig r;
    struct Case {
        const char* attributes;
        KPoint margin;
        KSize drawn;
    } cases[] = {
        {"", {20, 20}, {40, 40}},
        {"handlesize='60'", {30, 30}, {40, 40}},
        {"resize='0.5'", {10, 10}, {20, 20}},
        {"border='3,5'", {23, 25}, {40, 40}},
    };
    for (const Case& c : cases) {
        KImageXYPad* pad = r.Read(std::string("<control image='grip' size='494,494' ") + c.attributes + "/>");
        EXPECT_EQ(pad->ComputeMargin(), c.margin) << c.attributes;
        EXPECT_EQ(pad->DrawnHandleSize(), c.drawn) << c.attributes;
        EXPECT_EQ(pad->GetEffectiveSize(), (KSize{494, 494}));
    }
    auto error = [&](const std::string& element) { return ImageControlRig::ErrorOf([&] { r.Read(element); }); };
    EXPECT_EQ(error("<control size='10,10'/>"), "No images are available for an XY pad.");
    EXPECT_EQ(error("<control image='grip'/>"), "Could not find required attribute (size).");
    KImageXYPad* round = r.Read("<control image='grip' size='100,100' circle='1'/>");
    EXPECT_TRUE(round->IsCircle());
    round->SetPointCount(4);  // four points keep what the pad is
    EXPECT_TRUE(round->IsCircle());
    round->SetPointCount(6);
    EXPECT_EQ(round->GetPointCount(), 6);
}

TEST(KImageXYPad, AnInjectedDragMovesBothParametersAndTheHandleStaysInside) {
    ImagePadRig r;
    KImageXYPad* pad = r.Read("<control image='grip' size='200,200'/>");
    r.Place(*pad, KPoint{10, 10});
    r.Show();
    KBitmap picture = ImageControlRig::Paint(*pad);  // the margin is the painted one
    EXPECT_EQ(pad->GetHandleMargin(), (KPoint{20, 20}));
    const KRect area = pad->GetPadArea();
    EXPECT_EQ(area.left, pad->GetClientRect().left + 20);
    r.Button({110, 110}, true);
    r.Move({150, 60});
    r.Button({150, 60}, false);
    EXPECT_GT(r.x.GetNormalizedValue(), 0.5);
    EXPECT_GT(r.y.GetNormalizedValue(), 0.5);
    r.x.SetNormalizedValue(1.0);
    r.y.SetNormalizedValue(1.0);
    const KPoint2D handle = pad->GetHandlePosition();
    EXPECT_LE(handle.x + 20, pad->GetClientRect().right + 1);
    EXPECT_GE(handle.y - 20, pad->GetClientRect().top);
}

// A pad with a background and its handle, and a circle pad with its point
// lines, at scale 1 and 2.
TEST(KImageXYPad, PicturesAtScaleOneAndTwo) {
    ImagePadRig r;
    REQUIRE_IMAGE_ART(r);
    r.x.SetNormalizedValue(0.25);
    r.y.SetNormalizedValue(0.7);
    for (int32_t scale = 1; scale <= 2; ++scale) {
        KBitmap picture = ImageControlRig::Ground(120 * scale, 56 * scale);
        KImageXYPad* square = r.Read("<control image='dot' imagebg='panel' corner='4,4' size='50,50'/>");
        KImageXYPad* round = r.Read(
            "<control image='dot' colorbg='202838' colorlines='FFFFFF80' size='50,50' "
            "paintlines='1'/>");
        round->SetPointCount(5);
        int32_t x = 2 * scale;
        for (KImageXYPad* pad : {square, round}) {
            pad->SetScale(scale, scale);
            pad->SetSize(pad->GetWidth() * scale, pad->GetHeight() * scale);
            r.Place(*pad, KPoint{0, 0});
            r.Show();
            pad->UpdateRectangles();
            // The first paint finds the margin of this scale, the second uses it.
            KBitmap own = ImageControlRig::Paint(*pad);
            for (int pass = 0; pass < 2; ++pass) {
                own = ImageControlRig::Paint(*pad);
                KDrawerToKBitmap drawer(&own);
                pad->PaintContent(drawer);
            }
            for (int32_t yy = 0; yy < own.Height(); ++yy)
                for (int32_t xx = 0; xx < own.Width(); ++xx)
                    picture.PixelAt(x + xx, 3 * scale + yy) = own.PixelAt(xx, yy);
            x += pad->GetWidth() + 6 * scale;
        }
        vexholt_test::ExpectMatchesPicture(picture, "image_xypad_scale" + std::to_string(scale));
    }
}

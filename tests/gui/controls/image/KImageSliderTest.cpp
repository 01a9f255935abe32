// The image slider: its orientation and size from the element, the handle's
// place along the track or the path, and its pictures.
#include "gui/controls/image/KImageSlider.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/ImageControlRig.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

using testsupport::ImageControlRig;

namespace {

struct SliderRig : ImageControlRig {
    SliderRig() { AddBlank("cap", 30, 20); }
    KImageSlider* Read(const std::string& element, KRangedValue* value = nullptr) {
        auto* slider = new KImageSlider(window, KString("Slider"), value, 0);
        slider->ReadImageAttributes(Element(element), &library);
        return slider;
    }
};

}  // namespace

TEST(KImageSlider, TheHandleOnlySliderRunsFromBottomToTop) {
    KValueDouble gain(0.0, 0.0, 1.0);
    SliderRig r;
    KImageSlider* slider = r.Read("<control image='cap' height='596'/>", &gain);
    EXPECT_TRUE(slider->IsVertical());
    EXPECT_EQ(slider->GetEffectiveSize(), (KSize{30, 596}));
    EXPECT_DOUBLE_EQ(slider->GetHandleRect().bottom, 595.0);
    gain.SetNormalized(1.0);
    EXPECT_DOUBLE_EQ(slider->GetHandleRect().top, 0.0);
    EXPECT_TRUE(slider->GetFlags() & KValueControl::kHalfCoarseSteps);
}

TEST(KImageSlider, OrientationSizeAndErrors) {
    SliderRig r;
    EXPECT_TRUE(r.Read("<control size='40,200'/>")->IsVertical());
    EXPECT_FALSE(r.Read("<control size='200,40'/>")->IsVertical());
    EXPECT_TRUE(r.Read("<control size='100,100'/>")->IsVertical());
    EXPECT_FALSE(r.Read("<control image='cap' width='300' vertical='0'/>")->IsVertical());
    EXPECT_EQ(r.Read("<control image='cap' width='300' vertical='0'/>")->GetEffectiveSize(), (KSize{300, 20}));
    EXPECT_TRUE(r.Read("<control size='40,200' verticaldragging='0'/>")->GetFlags() & KValueControl::kHorizontalDrag);
    EXPECT_FALSE(r.Read("<control size='40,200' verticaldragging='1'/>")->GetFlags() & KValueControl::kHorizontalDrag);
    auto error = [&](const std::string& element) { return ImageControlRig::ErrorOf([&] { r.Read(element); }); };
    EXPECT_EQ(error("<control/>"), "Slider requires size if there are no images.");
    EXPECT_EQ(error("<control image='cap'/>"), "Could not find required attribute (height).");
}

TEST(KImageSlider, ThePathModeHandleFollowsThreePoints) {
    KValueDouble value(0.0, 0.0, 1.0);
    SliderRig r;
    r.AddBlank("dot8", 8, 8);
    KImageSlider* slider =
        r.Read("<control image='dot8' size='100,120' pos0='10,100' pos1='50,50' pos2='90,100'/>", &value);
    ASSERT_TRUE(slider->IsPathMode());
    struct Case {
        double v, x, y;
    } cases[] = {{0.0, 10, 100}, {0.25, 30, 75}, {0.5, 50, 50}, {0.75, 70, 75}, {1.0, 90, 100}};
    for (const Case& c : cases) {
        value.SetNormalized(c.v);
        const KRectF h = slider->GetHandleRect();
        EXPECT_DOUBLE_EQ((h.left + h.right) / 2.0, c.x) << c.v;
        EXPECT_DOUBLE_EQ((h.top + h.bottom) / 2.0, c.y) << c.v;
    }
}

// A fader with track, fill and handle, a disabled one, and a horizontal one
// with a background colour, at scale 1 and 2.
TEST(KImageSlider, PicturesAtScaleOneAndTwo) {
    KValueDouble a(0.7, 0.0, 1.0), b(0.3, 0.0, 1.0);
    SliderRig r;
    REQUIRE_IMAGE_ART(r);
    for (int32_t scale = 1; scale <= 2; ++scale) {
        KBitmap picture = ImageControlRig::Ground(120 * scale, 72 * scale);
        KImageSlider* fader = r.Read(
            "<control image='handle' imagebg='track' bgcorner='4,4' color='40A0FF' "
            "start='4' border='2'/>",
            &a);
        KImageSlider* disabled = r.Read("<control image='handle' imagebg='track' bgcorner='4,4'/>", &a);
        disabled->SetEnabled(false);
        KImageSlider* across = r.Read(
            "<control image='handle' size='64,12' colorbg='101820' color='FFB040C0' "
            "subpixel='0' bgsmaller='0,3'/>",
            &b);
        int32_t x = 2;
        for (KImageSlider* s : {fader, disabled, across}) {
            s->SetScale(scale, scale);
            s->SetSize(s->GetWidth() * scale, s->GetHeight() * scale);
            ImageControlRig::PaintInto(picture, *s, KPoint{x, 4 * scale});
            x += s->GetWidth() + 6 * scale;
        }
        vexholt_test::ExpectMatchesPicture(picture, "image_slider_scale" + std::to_string(scale));
    }
}

TEST(KImageSlider, AnInjectedDragAndWheelMoveTheBoundParameter) {
    KParameterDoubleOf<KValueDouble> gain(0.0, 0.0, 1.0);
    SliderRig r;
    KImageSlider* slider = r.Read("<control image='cap' height='200'/>");
    slider->BindParameter(&gain, false);
    r.Place(*slider, KPoint{10, 10});
    r.Show();
    r.Button({20, 150}, true);
    r.Move({20, 140});
    r.Button({20, 140}, false);
    const double dragged = gain.GetNormalizedValue();
    EXPECT_GT(dragged, 0.0);
    EXPECT_FALSE(slider->IsDragging());
    r.Wheel({20, 100}, 1);
    EXPECT_GT(gain.GetNormalizedValue(), dragged);
}

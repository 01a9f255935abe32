// The small elements: the image view, the needle, the text and the set area.
#include "gui/controls/image/views/KImageText.h"
#include "gui/controls/image/views/KImageView.h"
#include "gui/controls/image/views/KRatioView.h"
#include "gui/controls/image/views/KShapeView.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/FontTestHome.h"
#include "support/ImageControlRig.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::ImageControlRig;

TEST(KShapeView, TheNeedleKeepsTheLengthOfItsMinArm) {
    KValueDouble value(0.0, 0.0, 1.0);
    ImageControlRig r;
    auto* needle = new KShapeView(r.window, KString("Needle"), &value);
    needle->SetPosition(KPoint{100, 100});
    needle->ReadImageAttributes(r.Element("<control size='100,120' center='150,200' min='110,200' max='190,200'/>"),
                                nullptr);
    EXPECT_EQ(needle->EndPoint(0.0), (KPoint2D{10.0, 100.0}));
    EXPECT_EQ(needle->EndPoint(1.0), (KPoint2D{90.0, 100.0}));
    EXPECT_EQ(needle->EndPoint(0.5), needle->Centre());  // the direction vanishes
    EXPECT_TRUE(needle->IsMouseTransparent());

    auto* diagonal = new KShapeView(r.window, KString("Needle"), &value);
    diagonal->SetPosition(KPoint{100, 100});
    diagonal->ReadImageAttributes(r.Element("<control size='100,120' center='150,200' min='110,200' max='150,160'/>"),
                                  nullptr);
    const KPoint2D end = diagonal->EndPoint(0.5);
    EXPECT_NEAR(end.x, 50.0 - 40.0 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(end.y, 100.0 - 40.0 / std::sqrt(2.0), 1e-12);
    EXPECT_THROW(diagonal->ReadImageAttributes(r.Element("<control size='10,10' center='1,1' min='1,1'/>"), nullptr),
                 KException);
}

TEST(KImageText, TheTextIsFormattedOnce) {
    ImageControlRig r;
    auto* text = new KImageText(r.window, KString("Text"));
    text->ReadImageAttributes(r.Element("<control text='12.5 dB' removeunits='1' size='40,12'/>"), nullptr);
    EXPECT_EQ(text->GetText().ToUtf8(), "12.5");
    EXPECT_TRUE(text->IsMouseTransparent());
    EXPECT_EQ(text->GetEffectiveSize(), (KSize{40, 12}));
}

TEST(KImageView, SizeFromThePictureThatExists) {
    ImageControlRig r;
    r.AddBlank("shown", 30, 20);
    r.AddBlank("greyed", 12, 10);
    auto* both = new KImageView(r.window, KString("View"));
    both->ReadImageAttributes(r.Element("<control image='shown' imagedisabled='greyed' alpha='128'/>"), &r.library);
    EXPECT_EQ(both->GetEffectiveSize(), (KSize{30, 20}));
    EXPECT_EQ(both->GetAlpha(), 128);
    auto* onlyDisabled = new KImageView(r.window, KString("View"));
    onlyDisabled->ReadImageAttributes(r.Element("<control imagedisabled='greyed'/>"), &r.library);
    EXPECT_EQ(onlyDisabled->GetEffectiveSize(), (KSize{12, 10}));
    auto* none = new KImageView(r.window, KString("View"));
    none->ReadImageAttributes(r.Element("<control image='unknown'/>"), &r.library);
    EXPECT_EQ(none->GetEffectiveSize(), (KSize{0, 0}));
}

TEST(KRatioView, ALeftClickSetsTheRatioOrTheParsedValue) {
    KParameterDoubleOf<KValueDouble> parameter(0.0, 0.0, 10.0);
    ImageControlRig r;
    auto* set = new KRatioView(r.window, KString("Set"), &parameter);
    set->ReadImageAttributes(r.Element("<control value='5' ratio='0.25' size='10,10'/>"), nullptr);
    KInputEvent click{};
    click.code = kInputLeftDown;
    EXPECT_EQ(set->OnEvent(click), 1);
    EXPECT_DOUBLE_EQ(parameter.GetNormalizedValue(), 0.25);
    parameter.SetNormalizedValue(0.9);
    set->OnEvent(click);
    EXPECT_DOUBLE_EQ(parameter.GetNormalizedValue(), 0.25);

    auto* parsed = new KRatioView(r.window, KString("Set"), &parameter);
    parsed->ReadImageAttributes(r.Element("<control value='5' size='10,10'/>"), nullptr);
    parsed->OnEvent(click);
    EXPECT_DOUBLE_EQ(parameter.GetNormalizedValue(), 0.5);
    KInputEvent right{};
    right.code = kInputRightDown;
    parameter.SetNormalizedValue(0.1);
    parsed->OnEvent(right);
    EXPECT_DOUBLE_EQ(parameter.GetNormalizedValue(), 0.1);
    KCursorImage* cursor = nullptr;
    EXPECT_EQ(parsed->GetCursorAt(KPoint{}, cursor), 4);
    EXPECT_THROW(parsed->ReadImageAttributes(r.Element("<control size='10,10'/>"), nullptr), KException);
}

// A picture enabled and disabled, a needle and a text, at scale 1 and 2.
TEST(KImageElements, PicturesAtScaleOneAndTwo) {
    FontTestHome fonts;
    KValueDouble value(0.8, 0.0, 1.0);
    ImageControlRig r;
    REQUIRE_IMAGE_ART(r);
    for (int32_t scale = 1; scale <= 2; ++scale) {
        KBitmap picture = ImageControlRig::Ground(160 * scale, 40 * scale);
        auto* view = new KImageView(r.window, KString("View"));
        view->ReadImageAttributes(r.Element("<control image='picture'/>"), &r.library);
        auto* dimmed = new KImageView(r.window, KString("View"));
        dimmed->ReadImageAttributes(r.Element("<control image='picture'/>", "disabledalpha='80'"), &r.library);
        dimmed->SetEnabled(false);
        auto* needle = new KShapeView(r.window, KString("Needle"), &value);
        needle->SetPosition(KPoint{70, 0});
        needle->ReadImageAttributes(r.Element("<control size='32,32' center='86,28' min='72,28' max='100,28' "
                                              "color='FFD040' linewidth='2'/>"),
                                    nullptr);
        needle->SetScale(scale, scale);
        auto* text = new KImageText(r.window, KString("Text"));
        text->ReadImageAttributes(r.Element("<control text='Gain^-3.50 dB' removedecimals='1' font='DejaVu Sans' "
                                            "fontheight='9' color='E0E0E0' fontlayout='left' fontshift='2,0' "
                                            "size='50,30'/>"),
                                  nullptr);
        text->SetScale(scale, scale);
        int32_t x = 2;
        for (KControl* c : std::initializer_list<KControl*>{view, dimmed, needle, text}) {
            c->SetSize(c->GetWidth() * scale, c->GetHeight() * scale);
            ImageControlRig::PaintInto(picture, *c, KPoint{x, 4 * scale});
            x += c->GetWidth() + 4 * scale;
        }
        vexholt_test::ExpectMatchesPicture(picture, "image_elements_scale" + std::to_string(scale));
    }
}

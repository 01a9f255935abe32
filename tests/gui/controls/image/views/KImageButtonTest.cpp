// The image value display: its highlight colour and bar, its pictures, and
// the repaints a new value asks for.
#include "gui/controls/image/views/KImageButton.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/units/KValuePercent.h"
#include "support/FontTestHome.h"
#include "support/ImageControlRig.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

using testsupport::ImageControlRig;

namespace {

struct ButtonRig : ImageControlRig {
    ButtonRig() { AddBlank("plate", 60, 20); }
    KImageButton* Read(const std::string& element, KParameter* parameter) {
        auto* button = new KImageButton(window, KString("Units"), parameter);
        button->ReadImageAttributes(Element(element), &library);
        return button;
    }
};

}  // namespace

TEST(KImageButton, TheHighlightColourAndBar) {
    KParameterDoubleOf<KValueDouble> parameter(0.0, 0.0, 1.0);
    ButtonRig r;
    KImageButton* from = r.Read("<control image='plate' hl='1' color='FFFFFF80'/>", &parameter);
    EXPECT_EQ(from->GetHighlightColour(), 0x1AFFFFFFu);  // alpha ((128 + 1) x 52) >> 8 = 26
    EXPECT_EQ(from->GetEffectiveSize(), (KSize{60, 20}));
    KImageButton* none = r.Read("<control image='plate' hlcolor='FF0000'/>", &parameter);
    EXPECT_EQ(none->GetHighlightColour() >> 24, 0u);

    // At its origin the bar is one pixel wide; the corner insets it when
    // "hlcorner" is not given.
    KImageButton* bar = r.Read("<control image='plate' hl='1' hlcolor='FF0000' corner='4,4'/>", &parameter);
    EXPECT_EQ(bar->HighlightBar(1.0), (KRect{4, 4, 4, 15}));
    parameter.SetNormalizedValue(1.0);
    EXPECT_EQ(bar->HighlightBar(1.0), (KRect{4, 4, 55, 15}));
    parameter.SetNormalizedValue(0.5);
    EXPECT_EQ(bar->HighlightBar(1.0).right, 30);  // 4 + round(0.5 x 51), ties to even

    KImageButton* bare = r.Read("<control/>", &parameter);
    EXPECT_EQ(bare->GetEffectiveSize(), (KSize{0, 0}));
}

// A value over a panel with a bar, a bipolar value with a rounded bar, and
// a disabled one, at scale 1 and 2.
TEST(KImageButton, PicturesAtScaleOneAndTwo) {
    FontTestHome fonts;
    KParameterDoubleOf<KValuePercent> level(0.25, 0.0, 1.0);
    KParameterDoubleOf<KValueDouble> pan(0.3, -1.0, 1.0);
    ButtonRig r;
    REQUIRE_IMAGE_ART(r);
    pan.Value().SetCentre(0.5);  // bipolar: the bar runs from the middle
    for (int32_t scale = 1; scale <= 2; ++scale) {
        KBitmap picture = ImageControlRig::Ground(140 * scale, 24 * scale);
        const std::string font = "font='DejaVu Sans' fontheight='9' color='F0F0F0' ";
        KImageButton* a = r.Read("<control image='panel' corner='4,4' hl='1' hlalpha='90' " + font + "/>", &level);
        KImageButton* b = r.Read(
            "<control image='panel' corner='4,4' hl='1' hlcolor='40A0FF80' hlround='3' "
            "hlborder='2,2' removedecimals='1' " +
                font + "/>",
            &pan);
        KImageButton* c = r.Read("<control image='panel' corner='4,4' " + font + "/>", &level);
        c->SetEnabled(false);
        int32_t x = 2;
        for (KImageButton* button : {a, b, c}) {
            button->SetScale(scale, scale);
            button->SetSize(button->GetWidth() * scale, button->GetHeight() * scale);
            ImageControlRig::PaintInto(picture, *button, KPoint{x, 4 * scale});
            x += button->GetWidth() + 4 * scale;
        }
        vexholt_test::ExpectMatchesPicture(picture, "image_units_scale" + std::to_string(scale));
    }
}

namespace {

// Counts the repaints the display asks for.
class CountingButton : public KImageButton {
public:
    using KImageButton::KImageButton;
    void Repaint() override { ++repaints; }
    int32_t repaints = 0;
};

}  // namespace

TEST(KImageButton, AValueRepaintsOnlyWhenTheTextOrTheBarItShowsChanges) {
    FontTestHome fonts;
    KParameterDoubleOf<KValuePercent> level(0.25, 0.0, 1.0);
    ButtonRig r;
    for (const bool bar : {false, true}) {
        auto* button = new CountingButton(r.window, KString("Units"), &level);
        button->ReadImageAttributes(r.Element(std::string("<control image='plate' font='DejaVu Sans' fontheight='9' ") +
                                              (bar ? "hl='1' hlcolor='FF0000'" : "") + "/>"),
                                    &r.library);
        KBitmap picture = ImageControlRig::Ground(80, 30);
        ImageControlRig::PaintInto(picture, *button, KPoint{2, 2});
        const KString shown = level.GetText();
        level.SetNormalizedValue(level.GetNormalizedValue() + 1e-6);  // the same text
        ASSERT_TRUE(level.GetText() == shown);
        button->UpdateFromParameter();
        EXPECT_EQ(button->repaints, 0) << bar;
        level.SetNormalizedValue(level.GetNormalizedValue() + 0.02);
        button->UpdateFromParameter();
        EXPECT_EQ(button->repaints, 1) << bar;
        ImageControlRig::PaintInto(picture, *button, KPoint{2, 2});
        level.SetNormalizedValue(0.25);
    }
}

// The image order control: its items from the element, the item count held
// to what the order model can hold, the two looks, and a drag.
#include "core/containers/KItemOrder.h"
#include "gui/controls/image/KImageOrderControl.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/FontTestHome.h"
#include "support/ImageControlRig.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

using testsupport::ImageControlRig;

namespace {

struct OrderRig : ImageControlRig {
    KImageOrderControl* Read(const std::string& element, KRangedValue* value = nullptr) {
        auto* order = new KImageOrderControl(window, KString("Order"), value);
        order->ReadImageAttributes(Element(element), &library);
        return order;
    }
    std::string Error(const std::string& element) {
        return ErrorOf([&] { Read(element); });
    }
};

}  // namespace

TEST(KImageOrderControl, TextModeItemsTheirColoursAndTheirCount) {
    OrderRig r;
    KImageOrderControl* abc = r.Read("<control size='300,40' items='A;B;C'/>");
    ASSERT_EQ(abc->GetItemCount(), 3);
    const uint8_t hues[] = {255, 208, 161};
    for (int32_t i = 0; i < 3; ++i) {
        KColor expected;
        HSVToColor(expected, hues[i], 128, 128);
        expected.SetAlpha(255);
        EXPECT_EQ(abc->GetItem(i).colour, expected.argb) << i;
    }
    EXPECT_EQ(abc->GetOrder().GetCount(), 3);
    EXPECT_FALSE(abc->IsVertical());

    KImageOrderControl* coloured = r.Read("<control size='300,40' items='A;B' itemcolors='FF0000;00FF0080'/>");
    EXPECT_EQ(coloured->GetItem(0).colour, 0xFFFF0000u);
    EXPECT_EQ(coloured->GetItem(1).colour, 0x8000FF00u);
    EXPECT_TRUE(r.Read("<control size='40,300' items='A;B' vertical='false'/>")->IsVertical());
    EXPECT_FALSE(r.Read("<control size='40,300' items='A;B' vertical='0'/>")->IsVertical());
    EXPECT_EQ(r.Read("<control size='300,40' items='A B;C D' spaceisnewline='1'/>")->GetItemCount(), 2);
    EXPECT_EQ(r.Read("<control size='300,40' items='1;2;3;4;5;6;7;8;9;10;11;12'/>")->GetItemCount(), 12);

    const std::string unusable = "Unusable number of items for order control.";
    EXPECT_EQ(r.Error("<control size='300,40' items='1;2;3;4;5;6;7;8;9;10;11;12;13'/>"), unusable);
    EXPECT_EQ(r.Error("<control size='300,40' items='In Out' spaceisnewline='1'/>"), unusable);
    EXPECT_EQ(r.Error("<control size='300,40' items='A;B;C' itemcolors='FF0000;00FF00'/>"),
              "Incorrect number of item colors for order control.");
    EXPECT_EQ(r.Error("<control items='A;B'/>"), "Could not find required attribute (size).");
}

TEST(KImageOrderControl, ImageModeCountsAreHeldToTheOrderModel) {
    OrderRig r;
    r.AddBlank("strip", 110, 192);
    KImageOrderControl* order = r.Read("<control image='strip' count='4' size='440,48'/>");
    ASSERT_EQ(order->GetItemCount(), 4);
    EXPECT_EQ(order->GetItem(2).label.GetText().ToUtf8(), "2");
    EXPECT_EQ(order->GetGap(), 0);
    EXPECT_EQ(KImageOrderControl::BandOf(2, 4, 110, 192), (KRect{0, 96, 109, 143}));
    // A count the model cannot hold is refused instead of used unchanged.
    const std::string unusable = "Unusable number of items for order control.";
    for (const char* count : {"13", "1", "0", "-4"})
        EXPECT_EQ(r.Error(std::string("<control image='strip' size='440,48' count='") + count + "'/>"), unusable)
            << count;
    EXPECT_EQ(r.Error("<control image='strip' size='440,48'/>"), "Could not find required attribute (count).");
    // A second reading leaves the items as they are.
    order->ReadImageAttributes(r.Element("<control size='440,48' items='A;B'/>"), &r.library);
    EXPECT_EQ(order->GetItemCount(), 4);
}

TEST(KImageOrderControl, TheBoxAlphaOfEnabledAndDisabledItems) {
    EXPECT_EQ(KImageOrderControl::BoxAlpha(255, true, 160), 160);
    EXPECT_EQ(KImageOrderControl::BoxAlpha(255, false, 160), 50);  // a' = 80
}

// Four bands in image mode in a changed order, and text boxes, at scale 1 and 2.
TEST(KImageOrderControl, PicturesAtScaleOneAndTwo) {
    FontTestHome fonts;
    KValueDouble code(KItemOrder::CodeToValue(5), 0.0, 1.0);
    OrderRig r;
    REQUIRE_IMAGE_ART(r);
    for (int32_t scale = 1; scale <= 2; ++scale) {
        KBitmap picture = ImageControlRig::Ground(180 * scale, 48 * scale);
        KImageOrderControl* bands = r.Read("<control image='band' count='4' size='160,16'/>", &code);
        KImageOrderControl* boxes = r.Read(
            "<control size='160,18' items='Stress;VariMu;76' round='3' "
            "font='DejaVu Sans' fontheight='8' color='FFFFFF' bgalphaselected='255'/>");
        int32_t y = 4 * scale;
        for (KImageOrderControl* o : {bands, boxes}) {
            o->SetScale(scale, scale);
            o->SetSize(o->GetWidth() * scale, o->GetHeight() * scale);
            r.Place(*o, KPoint{0, 0});
            r.Show();
            o->UpdateRectangles();
            KBitmap own = ImageControlRig::Paint(*o);
            o->PaintContent(*std::make_unique<KDrawerToKBitmap>(&own));
            for (int32_t yy = 0; yy < own.Height(); ++yy)
                for (int32_t xx = 0; xx < own.Width(); ++xx)
                    picture.PixelAt(4 * scale + xx, y + yy) = own.PixelAt(xx, yy);
            y += o->GetHeight() + 4 * scale;
        }
        vexholt_test::ExpectMatchesPicture(picture, "image_order_scale" + std::to_string(scale));
    }
}

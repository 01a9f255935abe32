// The image menu control: its zones, cyclic clicks, wheel and keys, the
// shown entry name, and its pictures.
#include "gui/controls/image/KImageMenuControl.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "platform/window/NativeMessages.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "support/FontTestHome.h"
#include "support/ImageControlRig.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

using testsupport::ImageControlRig;

namespace {

const char* const kEntries[] = {"Vintage # Warm", "Clean", "Modern # Bright"};

struct MenuRig : ImageControlRig {
    MenuRig() : parameter(kEntries, 3) {}
    ~MenuRig() { DropControls(); }
    KImageMenuControl* Read(const std::string& element) {
        auto* menu = new KImageMenuControl(window, KString("Menu"), &parameter);
        menu->ReadImageAttributes(Element(element), &library);
        return menu;
    }
    static int32_t Send(KControl& control, int32_t code, KPoint at, int32_t wheel = 0, int32_t key = 0) {
        KInputEvent event{};
        event.code = code;
        event.x = at.x;
        event.y = at.y;
        event.wheelDelta = wheel;
        event.keyCode = key;
        return control.OnEvent(event);
    }
    int32_t Index() { return parameter.Value().Get(); }
    KParameterList parameter;
};

// The responder of the popup list: picks the last entry by keys and counts
// the lists.
int32_t menusShown = 0;
HeadlessWindowRig* typingRig = nullptr;
void ChooseLast(KPopupMenu& menu) {
    ++menusShown;
    const platform::NativeWindow native = typingRig->Native(&menu);
    for (const uint32_t key : {platform::native::VK_DOWN, platform::native::VK_DOWN, platform::native::VK_DOWN,
                               platform::native::VK_RETURN}) {
        typingRig->backend.InjectKey(native, key, true);
        typingRig->backend.InjectKey(native, key, false);
    }
}

}  // namespace

TEST(KImageMenuControl, ArrowZonesStepOrOpenTheList) {
    MenuRig r;
    KImageMenuControl* menu = r.Read("<control size='200,20' arrowwidth='20'/>");
    typingRig = &r.rig;
    const KPopupMenu::Responder previous = KPopupMenu::SetResponder(ChooseLast);
    menusShown = 0;
    struct Click {
        int32_t x;
        int32_t zone;
    } clicks[] = {{0, -1}, {19, -1}, {20, 0}, {100, 0}, {180, 0}, {181, 1}, {199, 1}};
    KCursorImage* cursor = nullptr;
    for (const Click& c : clicks) {
        EXPECT_EQ(menu->ZoneAt(c.x, 200, 20), c.zone) << c.x;
        EXPECT_EQ(menu->GetCursorAt(KPoint{c.x, 5}, cursor), c.zone == 0 ? 0 : 4) << c.x;
    }
    r.parameter.SetNormalizedValue(0.5);
    MenuRig::Send(*menu, kInputLeftDown, {5, 5});
    EXPECT_EQ(r.Index(), 0);
    MenuRig::Send(*menu, kInputLeftDown, {5, 5});  // at the first entry: stays
    EXPECT_EQ(r.Index(), 0);
    MenuRig::Send(*menu, kInputLeftDown, {190, 5});
    EXPECT_EQ(r.Index(), 1);
    MenuRig::Send(*menu, kInputLeftDown, {100, 5});
    EXPECT_EQ(menusShown, 1);
    EXPECT_EQ(r.Index(), 2);
    KPopupMenu::SetResponder(previous);

    KImageMenuControl* open = r.Read("<control size='200,20'/>");
    EXPECT_EQ(open->GetCursorAt(KPoint{1, 1}, cursor), 0);
}

TEST(KImageMenuControl, ClickSwitchWheelAndKeys) {
    MenuRig r;
    KImageMenuControl* menu = r.Read("<control size='100,20' clickswitch='1'/>");
    r.parameter.SetNormalizedValue(1.0);
    MenuRig::Send(*menu, kInputLeftDown, {50, 5});
    EXPECT_EQ(r.Index(), 0);
    r.parameter.SetNormalizedValue(1.0);
    MenuRig::Send(*menu, kInputRightDown, {50, 5});
    EXPECT_EQ(r.Index(), 1);

    struct Wheel {
        int32_t delta, notches;
    } wheels[] = {{240, 2}, {120, 1}, {30, 1}, {0, 0}, {-30, -1}, {-360, -3}};
    for (const Wheel& w : wheels) EXPECT_EQ(KImageMenuControl::WheelNotches(w.delta), w.notches) << w.delta;
    r.parameter.SetNormalizedValue(0.0);
    MenuRig::Send(*menu, kInputWheel, {50, 5}, 120);
    EXPECT_EQ(r.Index(), 1);
    MenuRig::Send(*menu, kInputKeyDown, {0, 0}, 0, 38);  // Up
    EXPECT_EQ(r.Index(), 2);
    MenuRig::Send(*menu, kInputKeyDown, {0, 0}, 0, 40);  // Down
    EXPECT_EQ(r.Index(), 1);
    EXPECT_EQ(MenuRig::Send(*menu, kInputKeyUp, {0, 0}, 0, 40), 1);
}

TEST(KImageMenuControl, TheCategoryCanBeHidden) {
    MenuRig r;
    KImageMenuControl* hiding = r.Read("<control size='100,20' hidecategory='1'/>");
    KImageMenuControl* showing = r.Read("<control size='100,20'/>");
    r.parameter.SetNormalizedValue(0.0);
    EXPECT_EQ(hiding->ShownText().ToUtf8(), "Warm");
    EXPECT_EQ(showing->Font().FormatText(showing->ShownText()).ToUtf8(), "Vintage Warm");
    r.parameter.SetNormalizedValue(0.5);
    EXPECT_EQ(hiding->ShownText().ToUtf8(), "Clean");
    EXPECT_THROW(r.Read("<control/>"), KException);
}

// A selector over a panel with arrows and one on a colour, at scale 1 and 2.
TEST(KImageMenuControl, PicturesAtScaleOneAndTwo) {
    FontTestHome fonts;
    MenuRig r;
    REQUIRE_IMAGE_ART(r);
    r.parameter.SetNormalizedValue(0.0);
    for (int32_t scale = 1; scale <= 2; ++scale) {
        KBitmap picture = ImageControlRig::Ground(150 * scale, 24 * scale);
        const std::string font = "font='DejaVu Sans' fontheight='8' color='F0F0F0' ";
        KImageMenuControl* a = r.Read(
            "<control image='panel' corner='4,4' hidecategory='1' showarrows='1' arrowcolor='FFFFFF' "
            "arrowfillcolor='FFFFFF60' arrowx='2' arroww='4' arrowh='3' " +
            font + "/>");
        KImageMenuControl* b =
            r.Read("<control size='90,16' colorbg='603040' contentcorner='6,0' fontlayout='left' " + font + "/>");
        int32_t x = 2;
        for (KImageMenuControl* m : {a, b}) {
            m->SetScale(scale, scale);
            m->SetSize(m->GetWidth() * scale, m->GetHeight() * scale);
            ImageControlRig::PaintInto(picture, *m, KPoint{x, 4 * scale});
            x += m->GetWidth() + 4 * scale;
        }
        vexholt_test::ExpectMatchesPicture(picture, "image_menu_scale" + std::to_string(scale));
    }
}

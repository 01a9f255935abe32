// The image switch: click stepping, picking, items, hit alpha, its state
// rectangles and its pictures.
#include "gui/controls/image/knobs/KImageSwitch.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/HostParameterPlugin.h"
#include "support/ImageControlRig.h"
#include "support/PictureCompare.h"
#include "support/TestHostAdapter.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

using testsupport::ImageControlRig;

namespace {

struct SwitchRig : ImageControlRig, KEventReceiver {
    KImageSwitch* Read(const std::string& element, KRangedValue* value) {
        auto* sw = new KImageSwitch(window, KString("Switch"), value, 0);
        sw->ReadImageAttributes(Element(element), &library);
        sw->SwitchedOn.AddHandler(this, &SwitchRig::OnSwitchedOn);
        return sw;
    }
    void OnSwitchedOn(const KControlEventArgs&) { ++switchedOn; }
    // An event at a point of the control (not placed: window coordinates are its own).
    static int32_t Send(KControl& control, int32_t code, KPoint at, uint8_t modifiers = 0) {
        KInputEvent event{};
        event.code = code;
        event.x = at.x;
        event.y = at.y;
        event.modifiers = modifiers;
        return control.OnEvent(event);
    }
    int32_t switchedOn = 0;
};

}  // namespace

TEST(KImageSwitch, TheBypassSwitchTogglesAndRaisesSwitchedOnWhenItTurnsOn) {
    KValueDouble bypass(0.0, 0.0, 1.0);
    SwitchRig r;
    REQUIRE_IMAGE_ART(r);
    KImageSwitch* sw = r.Read("<control image='switch'/>", &bypass);
    EXPECT_EQ(sw->GetFrameCount(), 2);
    EXPECT_EQ(sw->GetEffectiveSize(), (KSize{32, 16}));
    SwitchRig::Send(*sw, kInputLeftDown, {16, 8});
    EXPECT_DOUBLE_EQ(bypass.GetNormalized(), 1.0);
    EXPECT_EQ(r.switchedOn, 1);
    SwitchRig::Send(*sw, kInputLeftDown, {16, 8});
    EXPECT_DOUBLE_EQ(bypass.GetNormalized(), 0.0);
    EXPECT_EQ(r.switchedOn, 1);
    SwitchRig::Send(*sw, kInputRightUp, {16, 8});  // steps back: for two states a toggle too
    EXPECT_DOUBLE_EQ(bypass.GetNormalized(), 1.0);
    EXPECT_EQ(r.switchedOn, 1);
}

TEST(KImageSwitch, ArrowsPickingAndItems) {
    KValueDouble value(0.0, 0.0, 1.0);
    SwitchRig r;
    r.AddBlank("three", 60, 60);
    r.AddBlank("four", 100, 80);
    KImageSwitch* arrows = r.Read("<control image='three' count='3' arrows='1'/>", &value);
    SwitchRig::Send(*arrows, kInputLeftDown, {29, 5});
    EXPECT_DOUBLE_EQ(value.GetNormalized(), 1.0);  // state 0 - 1 wraps to state 2
    value.SetNormalized(0.0);
    SwitchRig::Send(*arrows, kInputLeftDown, {30, 5});
    EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.5);

    KImageSwitch* picker = r.Read("<control image='four' count='4' clickswitch='0'/>", &value);
    struct Pick {
        int32_t x;
        double expected;
    } picks[] = {{60, 2.0 / 3.0}, {0, 0.0}, {24, 0.0}, {25, 1.0 / 3.0}, {100, 1.0}, {150, 1.0}};
    for (const Pick& p : picks) {
        SwitchRig::Send(*picker, kInputLeftDown, {p.x, 5});
        EXPECT_DOUBLE_EQ(value.GetNormalized(), p.expected) << p.x;
    }

    KImageSwitch* items = r.Read(
        "<control image='three' count='3'>"
        "<item value='0' pos='0,0' size='20,20'/>"
        "<item value='1' pos='20,0' size='20,20'/>"
        "<item value='2' pos='40,0' size='20,20'/></control>",
        &value);
    ASSERT_EQ(items->Items().size(), 3u);
    SwitchRig::Send(*items, kInputLeftDown, {25, 5});
    EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.5);
    SwitchRig::Send(*items, kInputLeftDown, {25, 40});  // outside every item: the minimum
    EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.0);
    KCursorImage* cursor = nullptr;
    EXPECT_EQ(items->GetCursorAt(KPoint{45, 5}, cursor), 4);

    EXPECT_THROW(r.Read("<control image='three' count='3'><item value='1' pos='0,0'/></control>", &value), KException);
}

TEST(KImageSwitch, ReadsThePressedColour) {
    KValueDouble value(0.0, 0.0, 1.0);
    SwitchRig r;
    REQUIRE_IMAGE_ART(r);
    EXPECT_EQ(r.Read("<control image='switch'/>", &value)->GetPressedColour(), 0xFFFFFFFFu);
    EXPECT_EQ(r.Read("<control image='switch' colorpressed='40C060'/>", &value)->GetPressedColour(), 0xFF40C060u);
    EXPECT_EQ(r.Read("<control image='switch' colorpressed='40C06080'/>", &value)->GetPressedColour(), 0x8040C060u);
}

TEST(KImageSwitch, ClicksOnTransparentPixelsFallThrough) {
    KValueDouble value(0.0, 0.0, 1.0);
    SwitchRig r;
    REQUIRE_IMAGE_ART(r);
    KImageSwitch* sw = r.Read("<control image='switch' minclickalpha='128'/>", &value);
    EXPECT_FALSE(sw->HitTest(KPoint{0, 0}));  // the rounded corner
    EXPECT_TRUE(sw->HitTest(KPoint{16, 8}));
    KCursorImage* cursor = nullptr;
    EXPECT_EQ(sw->GetCursorAt(KPoint{0, 0}, cursor), -1);
    EXPECT_EQ(sw->GetCursorAt(KPoint{16, 8}, cursor), 4);
    SwitchRig::Send(*sw, kInputLeftDown, {0, 0});
    EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.0);
    SwitchRig::Send(*sw, kInputLeftDown, {16, 8});
    EXPECT_DOUBLE_EQ(value.GetNormalized(), 1.0);
}

TEST(KImageSwitch, StateRectanglesShareTheWidthWithTheirSpacing) {
    KValueDouble value(0.0, 0.0, 1.0);
    SwitchRig r;
    r.AddBlank("four", 100, 80);
    KImageSwitch* sw = r.Read("<control image='four' count='4' rectenable='1' spacing='4'/>", &value);
    const int32_t spans[4][2] = {{0, 21}, {26, 47}, {52, 73}, {78, 99}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sw->StateRect(i, 4).left, spans[i][0]) << i;
        EXPECT_EQ(sw->StateRect(i, 4).right, spans[i][1]) << i;
    }
}

// A hostile "count": a row of state rectangles cannot show more states
// than the control has pixels along it (one column each here), and painting
// them ends at once; before, 2^31 states were painted and index x extent
// overflowed.
TEST(KImageSwitch, ARectangleRowShowsNoMoreStatesThanItHasPixels) {
    KValueDouble value(1.0, 0.0, 1.0);
    SwitchRig r;
    r.AddBlank("four", 100, 80);
    KImageSwitch* sw = r.Read(
        "<control image='four' count='2147483647' size='100,16' rectenable='1' rectcolor0='FFFFFF' "
        "rectcolor1='40C060'/>",
        &value);
    EXPECT_EQ(sw->GetFrameCount(), 100);
    EXPECT_EQ(sw->StateRect(2147483646, 2147483647).left, 99);
    EXPECT_EQ(sw->StateRect(2147483646, 2147483647).right, 99);
    const KBitmap picture =
        testsupport::ReturnsInTime("painting the switch", [&] { return ImageControlRig::Paint(*sw); });
    EXPECT_EQ(picture.PixelAt(99, 8).argb, 0xFF40C060u);  // the last state is on
    EXPECT_EQ(picture.PixelAt(98, 8).argb, 0xFFFFFFFFu);
    EXPECT_EQ(picture.PixelAt(0, 8).argb, 0xFFFFFFFFu);
}

// Off and on filmstrip switches and a row of four state rectangles.
TEST(KImageSwitch, PicturesAtScaleOneAndTwo) {
    KValueDouble off(0.0, 0.0, 1.0), on(1.0, 0.0, 1.0), third(2.0 / 3.0, 0.0, 1.0);
    SwitchRig r;
    REQUIRE_IMAGE_ART(r);
    r.AddBlank("four", 100, 80);
    for (int32_t scale = 1; scale <= 2; ++scale) {
        KBitmap picture = ImageControlRig::Ground(190 * scale, 24 * scale);
        KImageSwitch* a = r.Read("<control image='switch'/>", &off);
        KImageSwitch* b = r.Read("<control image='switch'/>", &on);
        KImageSwitch* c = r.Read(
            "<control image='four' count='4' size='100,16' rectenable='1' spacing='4' "
            "rectcolor0='FFFFFF' rectcolor1='40C060' rectfilled0='0' rectround='3' "
            "alpha0='160'/>",
            &third);
        KImageSwitch* all[] = {a, b, c};
        int32_t x = 2;
        for (KImageSwitch* sw : all) {
            sw->SetScale(scale, scale);
            sw->SetSize(sw->GetWidth() * scale, sw->GetHeight() * scale);
            ImageControlRig::PaintInto(picture, *sw, KPoint{x, 4 * scale});
            x += sw->GetWidth() + 4 * scale;
        }
        vexholt_test::ExpectMatchesPicture(picture, "image_switch_scale" + std::to_string(scale));
    }
}

TEST(KImageSwitch, AnInjectedClickIsOneGestureOfTheHost) {
    auto owned = std::make_unique<testsupport::HostParameterPlugin>();
    owned->AddValue("Bypass");
    testsupport::HostParameterPlugin* plugin = owned.get();
    testsupport::TestHostAdapter host(std::move(owned));
    host.Configure(48000.0, 2, 2);
    host.edits.clear();
    SwitchRig r;
    r.AddBlank("plain", 32, 32);
    KImageSwitch* sw = r.Read("<control image='plain'/>", nullptr);
    sw->BindParameter(&plugin->ValueAt(0), false);
    r.Place(*sw, KPoint{10, 10});
    r.Show();
    r.Button({20, 20}, true);
    r.Button({20, 20}, false);
    EXPECT_DOUBLE_EQ(plugin->ValueAt(0).GetNormalizedValue(), 1.0);
    using EditKind = testsupport::TestHostAdapter::EditKind;
    ASSERT_EQ(host.edits.size(), 3u);
    EXPECT_EQ(host.edits[0].kind, EditKind::Begin);
    EXPECT_EQ(host.edits[1].kind, EditKind::Perform);
    EXPECT_DOUBLE_EQ(host.edits[1].value, 1.0);
    EXPECT_EQ(host.edits[2].kind, EditKind::End);
    EXPECT_EQ(r.switchedOn, 1);
}

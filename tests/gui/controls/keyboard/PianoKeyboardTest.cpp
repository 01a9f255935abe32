// The piano keyboard and the auto-repeat button: geometry, scrolling and
// zooming, clicks, labels, a picture, and the repeat schedule.
#include "gui/controls/KInputEvent.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/keyboard/KPianoControl.h"
#include "gui/controls/keyboard/KRepeaterButton.h"
#include "support/ControlPicture.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Counter : KEventReceiver {
    void OnMouse(const KMouseEventArgs&) { ++clicks; }
    void OnControl(const KControlEventArgs&) { ++changes; }
    int32_t clicks = 0;
    int32_t changes = 0;
};

KInputEvent Wheel(int32_t delta) {
    KInputEvent event;
    event.code = kInputWheel;
    event.wheelDelta = delta;
    return event;
}

KPoint CentreOf(const KRect& r) { return KPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

TEST(KPianoControl, TheWholeKeyboardIsAnOctaveOf112UnitsPerTwelveKeys) {
    OwnerWindowRig rig;
    auto* piano = new KPianoControl(rig.owner.get(), KString("Piano"), 1);
    KSize size;
    piano->GetContentSize(size);
    EXPECT_EQ(size.width, 1194);
    EXPECT_EQ(size.height, 56);
    auto* zoomable = new KPianoControl(rig.owner.get(), KString("Zoomable"), 2);
    zoomable->GetContentSize(size);
    EXPECT_EQ(size.width, 1);
    EXPECT_NE(zoomable->GetZoomer(), nullptr);
    EXPECT_NE(piano->GetLeftButton(), nullptr);
}

TEST(KPianoControl, TheWheelScrollsTwentyPixelsANotchAndAtLeastOne) {
    OwnerWindowRig rig;
    auto* piano = new KPianoControl(rig.owner.get(), KString("Piano"), 1);
    piano->SetSize(300, 70);
    piano->UpdateRectangles();
    const struct {
        int32_t delta;
        int32_t moved;
    } cases[] = {{120, 20}, {240, 40}, {60, 20}, {-30, -20}, {0, 0}};
    for (const auto& c : cases) {
        piano->ScrollTo(100);
        KInputEvent event = Wheel(c.delta);
        piano->OnEvent(event);
        EXPECT_EQ(piano->GetScrollPosition(), 100 + c.moved) << c.delta;
    }
    // The end of the keyboard holds.
    piano->ScrollTo(5000);
    EXPECT_EQ(piano->GetScrollPosition(), 1194 - piano->GetClientRect().Width());
    // A fitting keyboard does not scroll.
    auto* fit = new KPianoControl(rig.owner.get(), KString("Fit"), 0);
    KInputEvent event = Wheel(240);
    fit->OnEvent(event);
    EXPECT_EQ(fit->GetScrollPosition(), 0);
}

TEST(KPianoControl, ZoomStepsStayWithinOneAndSixteen) {
    OwnerWindowRig rig;
    auto* piano = new KPianoControl(rig.owner.get(), KString("Piano"), 2);
    KControlEventArgs args{nullptr, piano};
    for (int32_t i = 0; i < 20; ++i) piano->OnZoomIn(args);
    EXPECT_EQ(piano->GetZoom(), 16);
    piano->SetZoom(2);
    piano->OnZoomOut(args);
    EXPECT_EQ(piano->GetZoom(), 1);
    piano->OnZoomOut(args);
    EXPECT_EQ(piano->GetZoom(), 1);
    piano->SetZoom(5);
    piano->OnZoomOut(args);
    EXPECT_EQ(piano->GetZoom(), 4);
}

TEST(KPianoControl, ClicksSelectOrToggleAndGapsHitNothing) {
    FontTestHome home;
    ControlPictureFonts fonts;
    OwnerWindowRig rig;
    auto* piano = new KPianoControl(rig.owner.get(), KString("Piano"), 1);
    piano->SetSize(400, 70);
    piano->UpdateRectangles();
    DrawControlPicture(*piano, fonts, false);  // the hit rectangles come from painting
    Counter counter;
    piano->ClickKeyEvent.AddHandler(&counter, &Counter::OnMouse);
    piano->ChangeEvent.AddHandler(&counter, &Counter::OnControl);
    const KRect d = piano->LowerRects()[2];
    piano->ClickAt(CentreOf(d));
    EXPECT_EQ(piano->GetSelectedKey(), 2);
    piano->ClickAt(CentreOf(d));  // already selected: only the click event
    EXPECT_EQ(counter.clicks, 2);
    EXPECT_EQ(counter.changes, 1);
    const KRect c = piano->LowerRects()[0];
    piano->ClickAt(KPoint{c.right + 1, c.bottom});  // the gap between C and D
    EXPECT_EQ(piano->GetSelectedKey(), 2);
    EXPECT_EQ(counter.clicks, 3);
    // A black key's upper zone.
    piano->ClickAt(CentreOf(piano->UpperRects()[1]));
    EXPECT_EQ(piano->GetSelectedKey(), 1);
    // With a selection set each click toggles.
    piano->UseSelectionSet(true);
    piano->ClickAt(CentreOf(d));
    EXPECT_TRUE(piano->IsKeySet(2));
    piano->ClickAt(CentreOf(d));
    EXPECT_FALSE(piano->IsKeySet(2));
}

TEST(KPianoControl, OctaveLabelsCountFromTheFirstOctaveNumber) {
    OwnerWindowRig rig;
    auto* piano = new KPianoControl(rig.owner.get(), KString("Piano"), 0);
    EXPECT_EQ(piano->OctaveLabel(0), "C-1");
    EXPECT_EQ(piano->OctaveLabel(5), "C4");
    piano->SetFirstOctaveNumber(0);
    EXPECT_EQ(piano->OctaveLabel(0), "C0");
    piano->SetOctaveLabels({"Low"});
    EXPECT_EQ(piano->OctaveLabel(0), "Low");
    EXPECT_EQ(piano->OctaveLabel(1), "C1");
}

TEST(KPianoControl, PictureOfTwoOctavesWithASelectionAMarkAndTheHover) {
    FontTestHome home;
    ControlPictureFonts fonts;
    OwnerWindowRig rig;
    auto* piano = new KPianoControl(rig.owner.get(), KString("Piano"), 0);
    piano->SetKeyCount(25);
    piano->SetSize(300, 70);
    piano->UpdateRectangles();
    std::vector<uint8_t> marks(128, 0);
    marks[4] = marks[6] = 1;
    piano->SetMarks(marks);
    piano->selectedColour = 0xFF3070D0u;
    piano->markedColour = 0xFFD07030u;
    piano->selectedMarkedColour = 0xFFD030D0u;
    DrawControlPicture(*piano, fonts, false);
    piano->ClickAt(CentreOf(piano->LowerRects()[9]));
    KInputEvent move;
    move.code = kInputMouseMove;
    const KPoint at = CentreOf(piano->LowerRects()[14]);
    move.x = at.x + piano->GetWindowPosition().x;
    move.y = at.y + piano->GetWindowPosition().y;
    piano->OnEvent(move);
    EXPECT_EQ(piano->GetHoverKey(), 14);
    vexholt_test::ExpectMatchesPicture(DrawControlPicture(*piano, fonts, false), "piano_keyboard");
}

// Inside a parent the octave labels sit in the piano's own strip, as its
// keys do: the piano's part of the parent's picture is the piano's picture.
TEST(KPianoControl, OctaveLabelsStayInTheStripWhenThePianoIsInsideAPanel) {
    FontTestHome home;
    ControlPictureFonts fonts;
    OwnerWindowRig rig;
    auto* panel = new KPanel(rig.owner.get(), KString("Panel"), false);
    panel->SetSize(340, 100);
    auto* piano = new KPianoControl(panel, KString("Piano"), 0);
    piano->SetKeyCount(25);
    piano->SetPosition(KPoint{20, 15});
    piano->SetSize(300, 70);
    piano->UpdateRectangles();
    const KBitmap alone = DrawControlPicture(*piano, fonts, false);
    const KBitmap inside = DrawControlPicture(*panel, fonts, true);
    int32_t differing = 0;
    for (int32_t y = 0; y < alone.Height(); ++y)
        for (int32_t x = 0; x < alone.Width(); ++x)
            differing += alone.PixelAt(x, y).argb != inside.PixelAt(x + 20, y + 15).argb;
    EXPECT_EQ(differing, 0);
    vexholt_test::ExpectMatchesPicture(inside, "piano_keyboard_in_panel");
}

TEST(KRepeaterButton, RepeatsFasterAndFasterWhileHeld) {
    const std::vector<uint32_t> expected = {500, 450, 405, 364, 327, 294, 264, 237, 213, 191, 171, 153, 137,
                                            123, 110, 99,  89,  80,  72,  64,  57,  51,  45,  40,  40,  40};
    std::vector<uint32_t> periods{KRepeaterButton::kInitialPeriodMs};
    while (periods.size() < expected.size()) periods.push_back(KRepeaterButton::NextPeriod(periods.back()));
    EXPECT_EQ(periods, expected);

    OwnerWindowRig rig;
    auto* button = new KRepeaterButton(rig.owner.get(), KString("next"), KTextLabel(KString(">")));
    Counter counter;
    button->OnClick.AddHandler(&counter, &Counter::OnMouse);
    // A short click fires once.
    button->Press();
    button->Release();
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_FALSE(button->IsRepeating());
    // Held for a second, the ticks due by then fire: at 0, 500 and 950 ms.
    counter.clicks = 0;
    button->Press();
    uint32_t elapsed = 0;
    while (elapsed + button->GetPeriod() <= 1000) {
        elapsed += button->GetPeriod();
        button->Tick();
    }
    button->Release();
    EXPECT_EQ(counter.clicks, 3);
    // Pressing again starts over at 500 ms.
    button->Press();
    EXPECT_EQ(button->GetPeriod(), 500u);
    EXPECT_TRUE(button->IsRepeating());
    button->Release();
}

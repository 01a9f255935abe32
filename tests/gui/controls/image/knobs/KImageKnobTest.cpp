// The image knob: its frame geometry and fillers from the element, the
// frame a value shows, its pictures and its drag.
#include "core/errors/KException.h"
#include "core/events/KEventQueue.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/controls/image/knobs/KImageKnob.h"
#include "gui/controls/image/knobs/KImageKnobButton.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "plugin/values/numbers/KValueInt.h"
#include "support/FontTestHome.h"
#include "support/HostParameterPlugin.h"
#include "support/ImageControlRig.h"
#include "support/PictureCompare.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

using testsupport::ImageControlRig;

namespace {

struct KnobRig : ImageControlRig {
    KnobRig() {
        AddBlank("strip", 100, 2400);
        AddBlank("bar", 20, 320);
    }
    KImageKnob* Read(const std::string& element, KRangedValue* value = nullptr) {
        auto* knob = new KImageKnob(window, KString("Knob"), value, 0);
        knob->ReadImageAttributes(Element(element), &library);
        return knob;
    }
    std::string Error(const std::string& element) {
        return ErrorOf([&] { Read(element); });
    }
};

}  // namespace

TEST(KImageKnob, FrameGeometryFromTheElement) {
    KnobRig r;
    KImageKnob* strip = r.Read("<control image='strip' height='100'/>");
    EXPECT_EQ(strip->GetFrameCount(), 24);
    EXPECT_EQ(strip->GetFrameHeight(), 100);
    EXPECT_EQ(strip->GetEffectiveSize(), (KSize{100, 100}));
    EXPECT_FALSE(strip->FramesFromImage());

    KImageKnob* square = r.Read("<control image='strip'/>");
    EXPECT_EQ(square->GetFrameCount(), 24);
    EXPECT_EQ(square->GetFrameHeight(), 100);
    EXPECT_TRUE(square->FramesFromImage());

    KImageKnob* counted = r.Read("<control image='strip' count='8' size='50,40'/>");
    EXPECT_EQ(counted->GetFrameCount(), 8);
    EXPECT_EQ(counted->GetEffectiveSize(), (KSize{50, 300}));
    EXPECT_NEAR(counted->GetBaseAngle(), 0.6981317007977318, 1e-15);

    EXPECT_EQ(r.Error("<control image='strip' height='70'/>"),
              "Incorrect image size 100,2400 not vertically divisible by ImageHeight 70.");
    // A frame height below 1 cannot divide the strip: refused, not divided by.
    EXPECT_EQ(r.Error("<control image='strip' height='0'/>"), "Unusable frame height 0.");
    EXPECT_EQ(r.Error("<control image='strip' height='-100'/>"), "Unusable frame height -100.");
    EXPECT_EQ(r.Error("<control/>"), "Height not available.");
    EXPECT_EQ(r.Error("<control imagearcdisabled='strip'/>"), "Height not available.");
}

TEST(KImageKnob, FillerPositionsOfMetersAndBars) {
    KnobRig r;
    KImageKnob* meter = r.Read("<control image='bar' count='32' autofillery='1'/>");
    EXPECT_EQ(meter->GetFrameHeight(), 320);
    EXPECT_EQ(meter->GetFrameCount(), 1);
    ASSERT_EQ(meter->FillerY().size(), 33u);
    for (size_t i = 0; i < 33; ++i) EXPECT_EQ(meter->FillerY()[i], 320 - 10 * static_cast<int32_t>(i));
    EXPECT_TRUE(meter->FillerX().empty());

    // A filler shows no more steps than its picture has pixels: a hostile
    // count gives one step per pixel (before, count + 1 positions: 400 MB
    // for 100,000,000, std::bad_alloc for 2,147,483,647).
    for (const char* count : {"100000000", "2147483647"}) {
        KImageKnob* dense =
            r.Read(std::string("<control image='bar' size='20,320' autofillery='1' count='") + count + "'/>");
        ASSERT_EQ(dense->FillerY().size(), 321u) << count;
        for (size_t i = 0; i < 321; ++i) ASSERT_EQ(dense->FillerY()[i], 320 - static_cast<int32_t>(i)) << count;
        KImageKnob* wide =
            r.Read(std::string("<control image='bar' size='20,320' autofillerx='1' count='") + count + "'/>");
        ASSERT_EQ(wide->FillerX().size(), 21u) << count;
        EXPECT_EQ(wide->FillerX().back(), 20) << count;
    }

    KImageKnob* single = r.Read("<control image='bar' count='32' autofillery='2'/>");
    EXPECT_EQ(single->FillerY(), (std::vector<int32_t>{0}));

    KImageKnob* across = r.Read("<control image='bar' count='4' autofillerx='1'/>");
    EXPECT_EQ(across->FillerX(), (std::vector<int32_t>{0, 5, 10, 15, 20}));
    EXPECT_EQ(across->GetFrameCount(), 1);

    KImageKnob* listed = r.Read("<control image='bar' height='32' fillerx='0,10,x,60'/>");
    EXPECT_EQ(listed->FillerX(), (std::vector<int32_t>{0, 10, 0, 60}));
    EXPECT_EQ(listed->GetFrameHeight(), 320);
    EXPECT_EQ(listed->GetFrameCount(), 1);

    KImageKnob* horizontal = r.Read("<control image='bar' verticaldragging='0'/>");
    EXPECT_TRUE(horizontal->GetFlags() & KValueControl::kHorizontalDrag);
    KImageKnob* vertical = r.Read("<control image='bar' verticaldragging='1'/>");
    EXPECT_FALSE(vertical->GetFlags() & KValueControl::kHorizontalDrag);
}

TEST(KImageKnob, TheFrameOfAValueAndTheBlendOfTwo) {
    EXPECT_EQ(KImageKnob::FrameAt(24, 0.5), 12);  // round(11.5), ties to even
    EXPECT_EQ(KImageKnob::FrameAt(24, 0.0), 0);
    EXPECT_EQ(KImageKnob::FrameAt(24, 1.0), 23);
    const KImageKnob::KBlend half = KImageKnob::BlendAt(24, 0.5);
    EXPECT_EQ(half.lower, 11);
    EXPECT_EQ(half.upper, 12);
    EXPECT_EQ(half.fraction, 128);
    EXPECT_EQ(CombineAlpha(255, (half.fraction * (255 + 1)) >> 8), 128);
    const KImageKnob::KBlend top = KImageKnob::BlendAt(24, 1.0);
    EXPECT_EQ(top.lower, 22);
    EXPECT_EQ(top.fraction, 255);
}

// A filmstrip knob, a blended one, a meter, an inverted bar and a knob with
// its value inside, side by side, at scale 1 and 2.
TEST(KImageKnob, PicturesAtScaleOneAndTwo) {
    FontTestHome fonts;
    KValueDouble low(0.3, 0.0, 1.0), half(0.5, 0.0, 1.0), level(0.6, 0.0, 1.0);
    KnobRig r;
    REQUIRE_IMAGE_ART(r);
    const char* elements[] = {
        "<control image='knob' height='24'/>",
        "<control image='knob' height='24' blend='1'/>",
        "<control image='meter' count='32' autofillery='1'/>",
        "<control image='meter' count='8' autofillerx='1' fillerinverted='1'/>",
        ("<control image='knob' height='24' unitsinside='1' font='DejaVu Sans' fontheight='8' "
         "unitsinsidecolor='FFFFFFFF' unitsinsidebgcolor='00000080' removedecimals='1'/>"),
    };
    KRangedValue* values[] = {&low, &half, &level, &low, &half};
    for (int32_t scale = 1; scale <= 2; ++scale) {
        KBitmap picture = ImageControlRig::Ground(5 * 30 * scale, 70 * scale);
        for (int i = 0; i < 5; ++i) {
            KImageKnob* knob = r.Read(elements[i], values[i]);
            knob->SetScale(scale, scale);
            knob->SetSize(knob->GetWidth() * scale, knob->GetHeight() * scale);
            ImageControlRig::PaintInto(picture, *knob, KPoint{i * 30 * scale + 2, 2});
        }
        vexholt_test::ExpectMatchesPicture(picture, "image_knob_scale" + std::to_string(scale));
    }
}

TEST(KImageKnob, AMeterShowsTheRowsOfItsLevelOnly) {
    KValueDouble level(0.0, 0.0, 1.0);
    KnobRig r;
    REQUIRE_IMAGE_ART(r);
    KImageKnob* meter = r.Read("<control image='meter' count='32' autofillery='1'/>", &level);
    const KColor ground(0xFF000000u);
    auto litRows = [&] {
        const KBitmap p = ImageControlRig::Paint(*meter, ground);
        int32_t rows = 0;
        for (int32_t y = 0; y < p.Height(); ++y) rows += p.PixelAt(3, y) != ground;
        return rows;
    };
    EXPECT_EQ(litRows(), 0);  // [64, 63] is empty
    level.SetNormalized(1.0);
    EXPECT_EQ(litRows(), 64);
    level.SetNormalized(0.5);
    EXPECT_EQ(litRows(), 32);
}

TEST(KImageKnob, AnInjectedDragMovesTheBoundParameterAndItsEndRepaintsTheWindow) {
    testsupport::HostParameterPlugin* plugin = nullptr;
    auto owned = std::make_unique<testsupport::HostParameterPlugin>();
    owned->AddValue("Gain");
    plugin = owned.get();
    testsupport::TestHostAdapter host(std::move(owned));
    host.Configure(48000.0, 2, 2);
    KnobRig r;
    r.AddBlank("plain", 40, 80);
    KImageKnob* knob = r.Read("<control image='plain' height='40'/>");
    knob->BindParameter(&plugin->ValueAt(0), false);
    r.Place(*knob, KPoint{20, 20});
    r.Show();
    r.Button({40, 40}, true);
    for (int32_t y = 38; y >= 30; y -= 2) r.Move({40, y});
    EXPECT_TRUE(knob->IsDragging());
    r.Button({40, 30}, false);
    EXPECT_FALSE(knob->IsDragging());
    EXPECT_GT(plugin->ValueAt(0).GetNormalizedValue(), 0.0);
    EXPECT_DOUBLE_EQ(plugin->ValueAt(0).GetNormalizedValue(), knob->GetValue()->GetNormalized());
}

// At the editor's zoom of 100 % (scale 0.5 of the artwork) a drag of 250
// pixels spans the whole range, Ctrl ten times less; 80 wheel notches or
// arrow presses do; a value of few steps moves one step a notch, and whole
// steps while dragging.
TEST(KImageKnob, DragWheelAndArrowRangesAndWholeStepsOfAStepValue) {
    KnobRig r;
    KValueDouble fine(0.0, 0.0, 1.0);
    KValueInt steps(0, 0, 4);
    struct Case {
        const char* what;
        bool stepped;
        int32_t code;
        int32_t dy;  // drag upwards, or wheel notches and arrow presses (negative: down)
        uint8_t modifiers;
        double expected;
    };
    const Case cases[] = {
        {"drag 125 px", false, kInputMouseMove, 125, 0, 0.5},
        {"drag 400 px", false, kInputMouseMove, 400, 0, 1.0},
        {"Ctrl drag 125 px", false, kInputMouseMove, 125, kModifierControl, 0.05},
        {"2 notches", false, kInputWheel, 2, 0, 2.0 / 80},
        {"Ctrl notch", false, kInputWheel, 1, kModifierControl, 0.1 / 80},
        {"up arrow", false, kInputKeyDown, 1, 0, 1.0 / 80},
        {"steps: notch", true, kInputWheel, 1, 0, 0.25},
        {"steps: drag 40 px", true, kInputMouseMove, 40, 0, 0.25},
        {"steps: down arrow", true, kInputKeyDown, -1, 0, 0.0},
    };
    for (const Case& c : cases) {
        KRangedValue* value = c.stepped ? static_cast<KRangedValue*>(&steps) : &fine;
        value->SetNormalized(0.0);
        KImageKnob* knob = r.Read("<control image='strip' height='100'/>", value);
        knob->SetScale(0.5, 0.5);
        knob->SetContinuous(!c.stepped);
        KInputEvent e{};
        e.modifiers = c.modifiers;
        if (c.code == kInputMouseMove) {
            e.code = kInputLeftDown;
            e.y = 500;
            knob->OnEvent(e);
            e.code = kInputMouseMove;
            e.y = 500 - c.dy;
            knob->OnEvent(e);
            e.code = kInputLeftUp;
            knob->OnEvent(e);
        } else if (c.code == kInputWheel) {
            e.code = kInputWheel;
            e.wheelDelta = 120 * c.dy;
            knob->OnEvent(e);
        } else {
            e.code = kInputKeyDown;
            e.keyCode = c.dy > 0 ? 0x26 : 0x28;
            knob->OnEvent(e);
        }
        EXPECT_NEAR(value->GetNormalized(), c.expected, 1e-9) << c.what;
        delete knob;
    }
}

// A typed text goes through the value's own parsing; a text that is no
// number leaves the value.
TEST(KImageKnob, TypedValueTextsTakeTheValuesParsing) {
    KnobRig r;
    KValueDouble gain(0.0, -24.0, 24.0);
    KImageKnob* knob = r.Read("<control image='strip' height='100'/>", &gain);
    for (const char* text : {"-6", "-6.0 dB", " -6,0"}) {
        gain.Set(0.0);
        EXPECT_TRUE(knob->ApplyValueText(KString::FromLatin1(text))) << text;
        EXPECT_NEAR(gain.Get(), -6.0, 1e-9) << text;
    }
    for (const char* text : {"abc", "", "dB -6"}) {
        gain.Set(3.0);
        EXPECT_FALSE(knob->ApplyValueText(KString::FromLatin1(text))) << text;
        EXPECT_EQ(gain.Get(), 3.0) << text;
    }
}

namespace {

struct ClickCounter : KEventReceiver {
    void OnClicked(const KMouseEventArgs& args) {
        ++clicks;
        point = args.point;
    }
    int32_t clicks = 0;
    KPoint point;
};

}  // namespace

TEST(KImageKnobButton, APressAndReleasePostsOneClickAndADragLeavesTheValue) {
    KValueDouble value(0.25, 0.0, 1.0);
    KnobRig r;
    r.AddBlank("twostate", 40, 60);
    auto* button = new KImageKnobButton(r.window, KString("Button"), &value, 0);
    button->ReadImageAttributes(r.Element("<control image='twostate' count='2'/>"), &r.library);
    EXPECT_EQ(button->GetEffectiveSize(), (KSize{40, 30}));  // half the picture
    ClickCounter counter;
    button->Clicked.AddHandler(&counter, &ClickCounter::OnClicked);
    r.Place(*button, KPoint{20, 20});
    r.Show();
    r.Button({30, 30}, true);
    r.Move({30, 10});
    r.Button({30, 10}, false);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(counter.point, (KPoint{10, -10}));
    EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.25);
    KCursorImage* cursor = nullptr;
    EXPECT_EQ(button->GetCursorAt(KPoint{}, cursor), 4);
}

// The arc, rotated and highlight layers, and a follower that shows its
// text only while its leader is dragged, at scale 1 and 2.
TEST(KImageKnob, LayerPicturesAtScaleOneAndTwo) {
    KValueDouble low(0.3, 0.0, 1.0), level(0.6, 0.0, 1.0), centred(0.25, 0.0, 1.0);
    centred.SetCentre(0.5);
    KnobRig r;
    REQUIRE_IMAGE_ART(r);
    const char* elements[] = {
        "<control imagearc='dot' alwaysshowarc='1'/>",
        "<control imagerotated='picture'/>",
        "<control imagehighlight='meter'/>",
        "<control imagehighlight='band' count='1' size='40,64'/>",
    };
    KRangedValue* values[] = {&low, &low, &level, &centred};
    for (int32_t scale = 1; scale <= 2; ++scale) {
        KBitmap picture = ImageControlRig::Ground(4 * 44 * scale, 70 * scale);
        int32_t x = 2;
        for (int i = 0; i < 4; ++i) {
            KImageKnob* knob = r.Read(elements[i], values[i]);
            knob->SetScale(scale, scale);
            knob->SetSize(knob->GetWidth() * scale, knob->GetHeight() * scale);
            ImageControlRig::PaintInto(picture, *knob, KPoint{x, 2});
            x += knob->GetWidth() + 4 * scale;
        }
        vexholt_test::ExpectMatchesPicture(picture, "image_knob_layers_scale" + std::to_string(scale));
    }
}

TEST(KImageKnob, AFollowerShowsItsTextOnlyWhileItsLeaderIsDragged) {
    FontTestHome fonts;
    KValueDouble value(0.5, 0.0, 1.0);
    KnobRig r;
    r.AddBlank("plain", 40, 80);
    KImageKnob* leader = r.Read("<control image='plain' height='40'/>", &value);
    KImageKnob* follower = r.Read(
        "<control image='plain' height='40' unitsinside='1' unitsinsidewhendragging='1' "
        "font='DejaVu Sans' fontheight='10' unitsinsidecolor='FFFFFFFF'/>",
        &value);
    follower->Follow(leader);
    EXPECT_EQ(leader->GetFollower(), follower);
    const KBitmap still = ImageControlRig::Paint(*follower);
    auto lit = [&] {
        const KBitmap p = ImageControlRig::Paint(*follower);
        int32_t n = 0;
        for (int32_t y = 0; y < p.Height(); ++y)
            for (int32_t x = 0; x < p.Width(); ++x) n += p.PixelAt(x, y) != still.PixelAt(x, y);
        return n;
    };
    leader->SetFlags(leader->GetFlags() | KValueControl::kDragging);
    EXPECT_GT(lit(), 0);
    KInputEvent up{};
    leader->EndDrag(up);
    EXPECT_FALSE(leader->IsDragging());
    EXPECT_EQ(lit(), 0);
}

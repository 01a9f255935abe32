// The tuner settings window opened from its display: its panels follow the
// display's tuners, its controls edit the display's record and reach the
// tuners, a loaded preset is applied, Close only hides it; and its picture.
#include "core/events/KEventQueue.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KCheckBox.h"
#include "gui/controls/values/KSwitcher.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/editors/analyzer/KTunerSettingsWindow.h"
#include "gui/graphs/analyzer/KTunerDisplay.h"
#include "io/xml/KXmlNode.h"
#include "multiband/analyzer/tuners/KPolyTuner.h"
#include "multiband/analyzer/tuners/KTuner.h"
#include "plugin/values/base/KRangedValue.h"
#include "presets/manager/KPresetManager.h"
#include "support/ControlTreePicture.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TunerWindow : ::testing::Test {
    TunerWindow() {
        InstallTunerSettingsWindow();
        tuner.SetSampleRate(48000.0);
        poly.SetSampleRate(48000.0);
    }
    ~TunerWindow() override { delete display; }
    KTunerDisplay& Display(bool withTuner, bool withPoly) {
        delete display;
        display = new KTunerDisplay(rig.owner.get(), KString("tuner"), withPoly ? &poly : nullptr,
                                    withTuner ? &tuner : nullptr);
        return *display;
    }
    KTunerSettingsWindow& Open(KTunerDisplay& d) {
        KInputEvent right{};
        right.code = kInputRightDown;
        EXPECT_EQ(d.OnEvent(right), 1);
        rig.Pump();
        auto* window = dynamic_cast<KTunerSettingsWindow*>(d.SettingsWindow());
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // A press and release in the middle of the control, as the window hands
    // them on, and then what that posted.
    static void Click(KControl& control, int32_t code = kInputLeftDown) {
        const KPoint at = control.GetWindowPosition();
        const KSize size = control.GetEffectiveSize();
        KInputEvent event{};
        event.x = at.x + size.width / 2;
        event.y = at.y + size.height / 2;
        event.code = code;
        control.HandleMouseEvent(event, false);
        event.code = code == kInputLeftDown ? kInputLeftUp : kInputRightUp;
        control.HandleMouseEvent(event, false);
        GetMainEventQueue().ExecutePendingEvents();
    }

    FontTestHome fonts;
    OwnerWindowRig rig;
    KTuner tuner;
    KPolyTuner poly;
    KTunerDisplay* display = nullptr;
};

}  // namespace

TEST_F(TunerWindow, ARightClickOpensItOnceAndCloseOnlyHidesIt) {
    KTunerDisplay& d = Display(true, true);
    d.Settings().BaseFrequency = 500.0;
    KTunerSettingsWindow& window = Open(d);
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_EQ(window.GetName().ToUtf8(), "TunerSettings");
    EXPECT_EQ(window.GetCaption().ToUtf8(), "Tuner settings");
    EXPECT_EQ(d.Settings().BaseFrequency, 480.0) << "clamped when bound";
    EXPECT_EQ(window.Presets().GetTypeName().ToUtf8(), "TunerSettings");
    EXPECT_EQ(window.Presets().GetTarget(), &d.Settings());

    Click(*window.CloseButton());
    rig.Pump();
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_EQ(&Open(d), &window) << "the same window comes back";
    EXPECT_TRUE(window.IsWindowVisible());
}

TEST_F(TunerWindow, ThePanelsAreEnabledForTheTunersTheDisplayHas) {
    const struct { bool tuner, poly; } cases[] = {{true, true}, {false, true}, {true, false}};
    for (const auto& c : cases) {
        KTunerSettingsWindow& window = Open(Display(c.tuner, c.poly));
        EXPECT_EQ(window.TunerPanel()->IsEnabled(), c.tuner);
        EXPECT_EQ(window.PolyTunerPanel()->IsEnabled(), c.poly);
        EXPECT_EQ(window.TunerPanel()->GetCaption().ToUtf8(), "Tuner settings");
        EXPECT_EQ(window.PolyTunerPanel()->GetCaption().ToUtf8(), "PolyTuner settings");
    }
}

TEST_F(TunerWindow, ItsControlsEditTheRecordAndReachTheTuners) {
    KTunerDisplay& d = Display(true, true);
    KTunerSettings& record = d.Settings();
    KTunerSettingsWindow& window = Open(d);

    // The mode switcher steps through the three methods and sets the tuner's.
    Click(*window.ModeSwitcher());
    EXPECT_EQ(record.PitchDetectionMode, 1);
    EXPECT_EQ(tuner.Analysis().GetMode(), 1);
    EXPECT_EQ(window.ModeSwitcher()->GetValue()->GetText().ToUtf8(), "Spectrum");
    Click(*window.ModeSwitcher(), kInputRightDown);
    Click(*window.ModeSwitcher(), kInputRightDown);
    EXPECT_EQ(record.PitchDetectionMode, 2);
    EXPECT_EQ(tuner.Analysis().GetMode(), 2);

    // High accuracy (the shorter frame) switches at once: 4096 samples at
    // 48 kHz, else 16384.
    ASSERT_TRUE(record.HighAccuracy);
    EXPECT_EQ(tuner.Analysis().GetSize(), 4096);
    Click(*window.AccuracyBox());
    EXPECT_FALSE(record.HighAccuracy);
    EXPECT_EQ(tuner.Analysis().GetSize(), 16384);
    Click(*window.AccuracyBox());
    EXPECT_EQ(tuner.Analysis().GetSize(), 4096);

    // A note stepped down to "Off" and no further; the next string retuned.
    KValueButton& first = *window.NoteButton(0);
    EXPECT_EQ(first.GetName().ToUtf8(), "Note1");
    ASSERT_EQ(record.Notes[0], -1);
    EXPECT_FALSE(first.GetValue()->Step(-1, 0));
    EXPECT_EQ(record.Notes[0], -1);
    EXPECT_EQ(first.GetValue()->GetText().ToUtf8(), "Off");
    KValueButton& second = *window.NoteButton(1);
    KInputEvent wheel{};
    wheel.code = kInputWheel;
    wheel.wheelDelta = 120;
    const double before = poly.StringFrequency(1);
    second.OnEvent(wheel);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_GT(record.Notes[1], 40);
    EXPECT_GT(poly.StringFrequency(1), before) << "the string's target follows its note";

    // The base frequency's knob moves the record's value.
    window.BaseFrequencyRotator()->GetValue()->SetNormalized(1.0);
    EXPECT_EQ(record.BaseFrequency, 480.0);
}

TEST_F(TunerWindow, ALoadedPresetIsAppliedToBothTuners) {
    KTunerDisplay& d = Display(true, true);
    KTunerSettingsWindow& window = Open(d);
    KXmlNode preset(KString("preset"));
    KTunerSettings stored;
    stored.PitchDetectionMode = 2;
    stored.HighAccuracy = false;
    stored.Stabilization = 0.5;
    stored.Notes[2] = 57;
    stored.Store(preset, KStoreContext{1});
    ASSERT_TRUE(window.Presets().LoadPresetNode(preset));
    EXPECT_EQ(d.Settings().PitchDetectionMode, 2);
    EXPECT_EQ(tuner.Analysis().GetMode(), 2);
    EXPECT_EQ(tuner.Analysis().GetSize(), 16384);
    EXPECT_NEAR(tuner.Analysis().GetHoldTime(), 0.5, 1e-12);
    EXPECT_NEAR(poly.StringFrequency(2), 440.0 * std::pow(2.0, (57 - 69) / 12.0), 1e-6);
}

TEST_F(TunerWindow, ThePicture) {
    KTunerDisplay& d = Display(true, true);
    KTunerSettingsWindow& window = Open(d);
    window.SetSize(360, 520);
    window.OnNativeResize(360, 520);
    rig.Pump();
    vexholt_test::ExpectMatchesPicture(testsupport::PaintControlTreePicture(window), "tuner_settings_window");
}

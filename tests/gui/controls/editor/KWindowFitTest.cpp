// Fitting a window to the screen by shrinking its look: the steps the
// style's size takes, the last resort, and a window that fits at once.
#include "gui/controls/editor/KWindowFit.h"
#include "gui/style/KStyle.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A style that records each settings node it is given, starting from the
// size factor 1.4.
class RecordingStyle : public KStyle {
public:
    void StoreSettings(KXmlNode& settings) override {
        KVariant v;
        v.SetDouble(1.4);
        settings.SetAttribute(KXmlName("Resize"), v);
    }
    void ApplySettings(KXmlNode& settings) override {
        KString resize, style;
        settings.GetAttributeText(resize, KXmlName("Resize"), KString());
        settings.GetAttributeText(style, KXmlName("Style"), KString());
        applied.push_back(resize.ToUtf8() + (style.IsEmpty() ? "" : " " + style.ToUtf8()));
    }
    void LoadDefinition(KWindowsModule*) override {}
    std::vector<std::string> applied;
};

// A window as large as it asks for.
class SizedWindow : public KControl {
public:
    SizedWindow(KSize size) : KControl(nullptr, KString("Window")), size_(size) {}
    void GetContentSize(KSize& size) override { size = size_; }

private:
    KSize size_;
};

struct WindowFit : ::testing::Test {
    WindowFit() {
        std::vector<platform::NativeMonitor> monitors(1);
        monitors[0].bounds = monitors[0].workArea = platform::NativeRect{0, 0, 800, 600};
        monitors[0].primary = true;
        rig.backend.SetMonitors(monitors);
        previous = rig.module->GetStyle();
        KWindows::Get()->RegisterStyle(style);
        rig.module->SetStyle(style);
    }
    ~WindowFit() override {
        rig.module->SetStyle(previous);
        KWindows::Get()->ReleaseStyle(style);
    }
    HeadlessWindowRig rig;
    RecordingStyle* style = new RecordingStyle;
    KStyle* previous = nullptr;
};

TEST_F(WindowFit, AWindowThatFitsLeavesTheLookAlone) {
    SizedWindow window(KSize{800, 550});
    EXPECT_TRUE(EnsureWindowFitsTheScreen(rig.module.get(), window, false, KSize{0, 50}));
    EXPECT_TRUE(style->applied.empty());
}

TEST_F(WindowFit, TheSizeStepsDownTo1ThenTheLastResortIsTried) {
    SizedWindow window(KSize{800, 551});
    EXPECT_FALSE(EnsureWindowFitsTheScreen(rig.module.get(), window, false, KSize{0, 50}));
    EXPECT_EQ(style->applied, (std::vector<std::string>{"1.2", "1", "1 Neon"}));
    EXPECT_EQ(rig.module->GetStyle(), style) << "an unshared style is changed in place";
}

TEST(WindowFitWithoutStyle, OnlyTellsWhetherTheWindowFits) {
    HeadlessWindowRig rig;
    SizedWindow window(KSize{100000, 10});
    EXPECT_FALSE(EnsureWindowFitsTheScreen(nullptr, window, false, KSize{0, 0}));
}

}  // namespace

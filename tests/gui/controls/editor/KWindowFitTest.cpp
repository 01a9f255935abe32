// Fitting a window to the screen by shrinking its look: the steps the
// style's size takes, the last resort, and a window that fits at once.
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "gui/controls/editor/KWindowFit.h"
#include "gui/style/KStyle.h"
#include "gui/style/textured/KTexturedStyle.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindows.h"
#include "io/codecs/KVariant.h"
#include "io/files/streams/KFileStream.h"
#include "io/module/KGlobals.h"
#include "io/xml/KXmlNode.h"
#include "support/HeadlessWindowRig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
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

TEST_F(WindowFit, OnAScreenOf200PercentTheSizeStepsDownTo06) {
    std::vector<platform::NativeMonitor> monitors(1);
    monitors[0].bounds = monitors[0].workArea = platform::NativeRect{0, 0, 800, 600};
    monitors[0].primary = true;
    monitors[0].dpi = 192;
    rig.backend.SetMonitors(monitors);
    rig.backend.SetProcessDpiAwareness(2);
    rig.system->RegisterWindowClass(KWindows::Get());  // reads the screen's scale again
    ASSERT_DOUBLE_EQ(rig.system->GetSystemScale(), 2.0);
    SizedWindow window(KSize{800, 551});
    EXPECT_FALSE(EnsureWindowFitsTheScreen(rig.module.get(), window, false, KSize{0, 50}));
    EXPECT_EQ(style->applied, (std::vector<std::string>{"1.2", "1", "0.8", "0.6", "0.6 Neon"}));
}

// A window that notes each time its size is asked, whether window messages
// could be pumped then, and fails as told.
class ProbeWindow : public KControl {
public:
    ProbeWindow() : KControl(nullptr, KString("Probe")) {}
    void GetContentSize(KSize& size) override {
        ++asked;
        pumping = KWin32WindowSystem::IsMessagePumpingAllowed();
        if (fault == 1) throw KException(KString("layout"));
        if (fault == 2) throw std::runtime_error("layout");
        size = KSize{10, 10};
    }
    int32_t asked = 0;
    bool pumping = true;
    int32_t fault = 0;
};

std::string gReported;
void Record(const KString& text) { gReported = text.ToUtf8(); }

TEST_F(WindowFit, UpdateStyleRelaysOutTheStylesWindowsWithoutPumpingAndStopsAtAFault) {
    ProbeWindow same, other, failing, after;
    for (ProbeWindow* w : {&same, &failing, &after}) w->SetStyle(style);
    other.SetStyle(&KStyle::Neutral());
    KWindows& windows = *KWindows::Get();
    for (ProbeWindow* w : {&same, &other, &failing, &after}) windows.AddWindow(w);
    const KSystemExceptionHook hook = SetSystemExceptionHook(&Record);
    for (int32_t fault : {1, 2}) {
        for (ProbeWindow* w : {&same, &other, &failing, &after}) {
            w->asked = 0;
            w->pumping = true;
        }
        failing.fault = fault;
        gReported.clear();
        windows.UpdateStyle(style);
        EXPECT_EQ(same.asked, 1) << fault;  // laid out again in the new look
        EXPECT_FALSE(same.pumping) << fault;
        EXPECT_EQ(other.asked, 0) << fault;  // another style's window, never laid out: nothing to refresh
        EXPECT_EQ(failing.asked, 1) << fault;
        EXPECT_EQ(after.asked, 0) << fault;  // the fault ends the walk
        EXPECT_TRUE(KWin32WindowSystem::IsMessagePumpingAllowed()) << fault;
        EXPECT_EQ(gReported, fault == 2 ? "SYSTEM EXCEPTION! KWindows::UpdateStyle" : "") << fault;
    }
    SetSystemExceptionHook(hook);
    for (ProbeWindow* w : {&same, &other, &failing, &after}) windows.RemoveWindow(w);
}

// The built-in look (its library handed over) ignores ApplySettings, so the
// last step must leave it for the "Neon" style file of the styles folder;
// without such a file the built-in look stays. Either way the settings that
// are saved name "Neon".
TEST_F(WindowFit, TheLastStepSwitchesTheBuiltInLookToTheNeonStyleFile) {
    for (const bool neonFile : {true, false}) {
        TempFolder folder;
        KGlobals::Get().Start();
        auto library = std::make_unique<KResourceLibrary>();
        library->Load(KGlobals::Get().Resources().GetResource(KString("kstyle"))->GetStream());
        auto* builtIn = new KTexturedStyle();
        builtIn->SetResources(std::move(library));
        builtIn->SetStyleName(KString::FromLatin1(KTexturedStyle::DefaultStyleName()));
        builtIn->SetStylesFolder(KString::FromUtf8(folder.Path()));
        if (neonFile) {
            KFileStream file(KString::FromUtf8(folder.Path("Neon.kstyle")), KFileStream::kCreateOrReplace);
            builtIn->SaveResources(file);
        }
        builtIn->LoadDefinition(rig.module.get());
        KWindows::Get()->RegisterStyle(builtIn);
        rig.module->SetStyle(builtIn);

        SizedWindow window(KSize{800, 551});
        EXPECT_FALSE(EnsureWindowFitsTheScreen(rig.module.get(), window, false, KSize{0, 50}));
        EXPECT_EQ(rig.module->GetStyle(), builtIn);
        EXPECT_EQ(builtIn->GetStyleName().ToUtf8(), "Neon");
        KXmlNode saved;
        builtIn->StoreSettings(saved);
        KString name;
        saved.GetAttributeText(name, KXmlName("Style"), KString());
        EXPECT_EQ(name.ToUtf8(), "Neon") << neonFile;
        EXPECT_EQ(builtIn->AreResourcesHandedOver(), !neonFile);
        // Either way the look still answers.
        EXPECT_GT(builtIn->GetCaptionHeight(kControlTypeWindow, 2, false), 0);

        rig.module->SetStyle(style);
        KWindows::Get()->ReleaseStyle(builtIn);
    }
}

TEST(WindowFitWithoutStyle, OnlyTellsWhetherTheWindowFits) {
    HeadlessWindowRig rig;
    SizedWindow window(KSize{100000, 10});
    EXPECT_FALSE(EnsureWindowFitsTheScreen(nullptr, window, false, KSize{0, 0}));
}

}  // namespace

// Style files and style loading: which file of the styles folder a settings
// node loads, style names that would leave the folder, the GUI module's
// style from the built-in style or the settings file, and scaled variants.
#include "core/errors/KException.h"
#include "gui/controls/KLayout.h"
#include "gui/style/StyleRecordingDrawer.h"
#include "gui/style/TexturedStyleFixture.h"
#include "gui/windows/KWindowsModule.h"
#include "io/files/KFile.h"
#include "io/module/KGlobals.h"
#include "platform/module/ModulePath.h"
#include "support/FontTestHome.h"
#include "support/HeadlessWindowRig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace styletest;

namespace {

class StyleLoading : public ::testing::Test {
protected:
    void Write(const std::string& file, const std::string& marker = "") {
        WriteStyleFile(folder_.Path(file), MinimalDocument("marker='" + (marker.empty() ? file : marker) + "'"));
    }
    // The name the style ends with and the marker of the file it read.
    std::pair<std::string, std::string> Apply(const char* name) {
        KTexturedStyle style;
        style.SetStylesFolder(folder_.K());
        KXmlNode settings;
        if (name) Set(settings, "Style", name);
        style.ApplySettings(settings);
        return {style.GetStyleName().ToUtf8(), Text(style.GetResourceLibrary(), "marker")};
    }

    FontTestHome fonts_;
    TempFolder folder_;
};

// The built-in style left out of the framework's resources for one test.
class WithoutBuiltInStyle {
public:
    WithoutBuiltInStyle() {
        KGlobals::Get().Start();
        KGlobals::Get().Resources().Clear();
    }
    ~WithoutBuiltInStyle() {
        KMemoryStream source;
        source.Attach(KGlobals::BuiltInResourceImage(), KGlobals::BuiltInResourceImageSize());
        KGlobals::Get().Resources().LoadFromMemoryStream(source);
    }
};

}  // namespace

TEST_F(StyleLoading, NamedStyleElseDefaultElseFirstStyleFile) {
    Write("Dark.kstyle");
    Write("Tessaly.kstyle");
    EXPECT_EQ(Apply("Dark"), (std::pair<std::string, std::string>{"Dark", "Dark.kstyle"}));
    EXPECT_EQ(Apply("Missing"), (std::pair<std::string, std::string>{"Tessaly", "Tessaly.kstyle"}));
    EXPECT_EQ(Apply(nullptr).first, "Tessaly");
    std::filesystem::remove(folder_.Path("Tessaly.kstyle"));
    std::filesystem::remove(folder_.Path("Dark.kstyle"));
    Write("b.kstyle");
    Write("a.kstyle");
    EXPECT_EQ(Apply("Dark"), (std::pair<std::string, std::string>{"a", "a.kstyle"}));
}

TEST_F(StyleLoading, BrokenFilesFallBackAndKrfIsTheLastResort) {
    folder_.WriteFile("Zed.kstyle", "not a library");
    folder_.WriteFile("Tessaly.kstyle", "");
    Write("Light.kstyle");
    Write("x.krf");
    EXPECT_EQ(Apply("Zed"), (std::pair<std::string, std::string>{"Light", "Light.kstyle"}));
    std::filesystem::remove(folder_.Path("Light.kstyle"));
    std::filesystem::remove(folder_.Path("Zed.kstyle"));
    std::filesystem::remove(folder_.Path("Tessaly.kstyle"));
    EXPECT_EQ(Apply("Dark"), (std::pair<std::string, std::string>{"x", "x.krf"}));
}

TEST_F(StyleLoading, EmptyFolderHasNoStyles) {
    try {
        Apply("Dark");
        FAIL() << "no exception";
    } catch (const KException& e) {
        EXPECT_EQ(e.Message().ToUtf8(), "No styles are available. Please reinstall the software.");
    }
}

TEST_F(StyleLoading, NamesThatLeaveTheFolderAreRefused) {
    std::filesystem::create_directories(folder_.Path("styles/sub"));
    WriteStyleFile(folder_.Path("outside.kstyle"), MinimalDocument("marker='outside'"));
    WriteStyleFile(folder_.Path("styles/sub/inner.kstyle"), MinimalDocument("marker='inner'"));
    WriteStyleFile(folder_.Path("styles/Tessaly.kstyle"), MinimalDocument("marker='default'"));
    for (const char* name : {"../outside", "sub/inner", "sub\\inner", "/tmp/outside", "..", ".", "c:outside"}) {
        KTexturedStyle style;
        style.SetStylesFolder(folder_.K("styles"));
        KXmlNode settings;
        Set(settings, "Style", name);
        style.ApplySettings(settings);
        EXPECT_EQ(Text(style.GetResourceLibrary(), "marker"), "default") << name;
        EXPECT_EQ(style.GetStyleName().ToUtf8(), "Tessaly") << name;
    }
    EXPECT_TRUE(IsValidStyleName(KString("Dark Blue 2.0")));
    EXPECT_FALSE(IsValidStyleName(KString("")));
}

TEST_F(StyleLoading, SettingsGoOntoTheDocumentAndStoreWritesTheLoadedName) {
    Write("Tessaly.kstyle");
    KTexturedStyle style;
    style.SetStylesFolder(folder_.K());
    KXmlNode settings;
    Set(settings, "Style", "Gone");
    Set(settings, "Resize", "1.5");
    Set(settings, "MainColor0", "336699");
    style.ApplySettings(settings);
    style.LoadDefinition(nullptr);
    EXPECT_DOUBLE_EQ(style.GetResize(), 1.5);
    EXPECT_EQ(style.GetChosenMainColor(0).argb, 0xFF336699u);
    KXmlNode stored;
    style.StoreSettings(stored);
    EXPECT_EQ(Text(stored, "Style"), "Tessaly");
    EXPECT_EQ(Text(settings, "Style"), "Gone");  // the caller's node is not changed
    Set(stored, "Style", "tessaly");
    EXPECT_TRUE(style.HasSameSettings(stored));
    Set(stored, "Style", "Other");
    EXPECT_FALSE(style.HasSameSettings(stored));
}

TEST_F(StyleLoading, ModuleStyleFromTheSettingsFileWithThePerModuleFallback) {
    WithoutBuiltInStyle noBuiltIn;
    HeadlessWindowRig rig(HeadlessWindowRig::GuiStyle::Neutral);
    Write("Dark.kstyle");
    Write("Tessaly.kstyle");
    const std::string module = folder_.Path("Plugin.so");
    platform::SetOwnModulePathForTesting(module);
    KWindowsModule& gui = *rig.module;
    gui.SetDataName(KString("Plugin"));
    // Only the shared file: it stands in for the per-module one, and a given
    // node is merged over it.
    KXmlNode shared(KString("StyleConfiguration"));
    Set(shared, "Style", "Dark");
    Set(shared, "Resize", "1.5");
    shared.SaveXMLFile(gui.GetStyleSettingsPath(false), false);
    KXmlNode given;
    Set(given, "Resize", "2");
    gui.LoadStyle(&given);
    auto* style = dynamic_cast<KTexturedStyle*>(gui.GetStyle());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetStyleName().ToUtf8(), "Dark");
    EXPECT_DOUBLE_EQ(style->GetResize(), 2.0);
    EXPECT_EQ(gui.GetSettingsSource(), 0);

    // The per-module file is written where the switch says, then preferred.
    gui.SaveStyleSettings(-1);
    const KString own = gui.GetStyleSettingsPath(true);
    EXPECT_NE(own.ToUtf8().find("/Plugin/StyleSettingsV13.cfg"), std::string::npos);
    KXmlNode written;
    written.LoadFile(own);
    EXPECT_EQ(written.GetName().ToUtf8(), "StyleConfiguration");
    EXPECT_EQ(Text(written, "Style"), "Dark");
    Set(written, "Style", "Tessaly");
    written.SaveXMLFile(own, false);
    gui.LoadStyle(&given);
    EXPECT_EQ(dynamic_cast<KTexturedStyle*>(gui.GetStyle())->GetStyleName().ToUtf8(), "Tessaly");
    EXPECT_DOUBLE_EQ(gui.GetStyle()->GetResize(), 2.0);  // the file's, the given node left out
    EXPECT_EQ(gui.GetSettingsSource(), 1);
    platform::SetOwnModulePathForTesting("");
}

TEST_F(StyleLoading, UnreadableSettingsFileBuildsFromTheGivenNode) {
    WithoutBuiltInStyle noBuiltIn;
    HeadlessWindowRig rig(HeadlessWindowRig::GuiStyle::Neutral);
    Write("Dark.kstyle");
    platform::SetOwnModulePathForTesting(folder_.Path("Plugin.so"));
    KXmlNode given;
    Set(given, "Style", "Dark");
    rig.module->LoadStyle(&given);
    EXPECT_EQ(rig.module->GetSettingsSource(), -1);
    EXPECT_EQ(dynamic_cast<KTexturedStyle*>(rig.module->GetStyle())->GetStyleName().ToUtf8(), "Dark");
    platform::SetOwnModulePathForTesting("");
}

TEST_F(StyleLoading, BuiltInStyleIsACompleteTexturedStyle) {
    KGlobals::Get().Start();
    HeadlessWindowRig rig(HeadlessWindowRig::GuiStyle::Neutral);
    KXmlNode given;
    Set(given, "Resize", "2");
    rig.module->LoadStyle(&given);
    auto* style = dynamic_cast<KTexturedStyle*>(rig.module->GetStyle());
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->AreResourcesHandedOver());
    EXPECT_DOUBLE_EQ(style->GetResize(), 2.0);
    // Every framed and value type has a picture set with something to show.
    for (int32_t type : {2, 3, 4, 5, 8, 10, 11, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24}) {
        const KStateImageSet* set = style->GetControlTypeEntry(type).images;
        ASSERT_NE(set, nullptr) << type;
        EXPECT_NE(set->images[kStateNormal].present, 0) << type;
    }
    // Settings of a handed-over style only change through the merge.
    KXmlNode other;
    Set(other, "Resize", "1");
    style->ApplySettings(other);
    style->LoadDefinition(rig.module.get());
    EXPECT_DOUBLE_EQ(style->GetResize(), 2.0);
}

TEST_F(StyleLoading, VariantsPerDisplayScale) {
    HeadlessWindowRig rig([](DataHome&) {});
    Write("Tessaly.kstyle");
    KTexturedStyle style;
    style.SetStylesFolder(folder_.K());
    KXmlNode settings;
    Set(settings, "Resize", "1.5");
    style.ApplySettings(settings);
    style.LoadDefinition(rig.module.get());
    EXPECT_DOUBLE_EQ(style.GetScale(), 1.5);
    rig.backend.SetProcessDpiAwareness(2);
    GpuSettings().hdpi = true;
    KControl* plain = rig.MakeWindow();
    EXPECT_EQ(style.GetWindowStyle(plain), &style);
    rig.backend.SetWindowDpi(192);
    KControl* high = rig.MakeWindow();
    rig.system->UpdateWindowScale(high);
    ASSERT_DOUBLE_EQ(rig.system->GetWindowScale(high), 2.0);
    KStyleInterface* variant = style.GetWindowStyle(high);
    ASSERT_NE(variant, &style);
    EXPECT_DOUBLE_EQ(variant->GetScale(), 3.0);
    KControl* third = rig.MakeWindow();
    rig.system->UpdateWindowScale(third);
    EXPECT_EQ(style.GetWindowStyle(third), variant);
    EXPECT_EQ(style.GetVariantCount(), 1);
    EXPECT_EQ(Text(style.GetSettingsCopy(), "Resize"), "1.5");  // put back
    style.LoadDefinition(rig.module.get());
    EXPECT_EQ(style.GetVariantCount(), 0);
}

TEST_F(StyleLoading, ResizableWindowsGetAResizeGrip) {
    HeadlessWindowRig rig;
    KTexturedStyle gripStyle;
    LoadTextured(gripStyle, MinimalDocument("", "<window><image borderx='10' bordery='12' linewidth='1'/></window>"));
    KControl* window = rig.MakeWindow(KPoint{0, 0}, KPoint{200, 150});
    window->SetControlType(kControlTypeWindow);
    // A layout that may grow both ways makes the window resizable.
    struct GrowingLayout : KLayout {
        using KLayout::KLayout;
        void Place(KRect&, KControl*) override {}
        void Measure(KControl*, KLayoutMeasure&) override {}
        uint8_t GetResizableFlags() const override { return 3; }
    };
    new GrowingLayout(window);
    ASSERT_TRUE(window->IsTopLevel());
    ASSERT_NE(window->GetResizableFlags(), 0);
    StyleRecordingDrawer drawer;
    gripStyle.PaintControl(window, drawer);
    ASSERT_EQ(drawer.triangles.size(), 1u);
    const StyleTriangle& t = drawer.triangles[0];
    EXPECT_EQ(t.a, (KPoint{199 - 15, 149 - 2}));
    EXPECT_EQ(t.b, (KPoint{199 - 2, 149 - 2}));
    EXPECT_EQ(t.c, (KPoint{199 - 2, 149 - 15}));
    EXPECT_EQ(t.colour, 0xFF000000u);
    EXPECT_EQ(t.mode, KDrawMode::AlphaBlend);
    window->SetResizeGrip(false);
    StyleRecordingDrawer none;
    gripStyle.PaintControl(window, none);
    EXPECT_TRUE(none.triangles.empty());
}

TEST_F(StyleLoading, VariantsOfTheBuiltInStyleShareItsLibrary) {
    KGlobals::Get().Start();
    HeadlessWindowRig rig(HeadlessWindowRig::GuiStyle::Neutral);
    rig.module->LoadStyle(nullptr);
    auto* style = dynamic_cast<KTexturedStyle*>(rig.module->GetStyle());
    ASSERT_NE(style, nullptr);
    rig.backend.SetProcessDpiAwareness(2);
    rig.backend.SetWindowDpi(192);
    KControl* high = rig.MakeWindow();
    rig.system->UpdateWindowScale(high);
    auto* variant = dynamic_cast<KTexturedStyle*>(style->GetWindowStyle(high));
    ASSERT_NE(variant, nullptr);
    ASSERT_NE(variant, style);
    EXPECT_EQ(&variant->GetResourceLibrary(), &style->GetResourceLibrary());
    EXPECT_DOUBLE_EQ(variant->GetScale(), 2.0);
    EXPECT_EQ(Text(style->GetResourceLibrary(), "Resize"), "1");  // put back
    // Reading the definition again drops the variant but keeps the library.
    style->LoadDefinition(rig.module.get());
    EXPECT_EQ(style->GetVariantCount(), 0);
    EXPECT_TRUE(style->HasResourceLibrary());
}

TEST_F(StyleLoading, LiveStylesAreSharedAndCopiedOnWrite) {
    HeadlessWindowRig rig;
    Write("Dark.kstyle");
    platform::SetOwnModulePathForTesting(folder_.Path("Plugin.so"));
    KWindows& windows = *KWindows::Get();
    const int32_t before = windows.StyleCount();
    KXmlNode settings;
    Set(settings, "Style", "Dark");
    KStyle* first = windows.FindOrCreateStyle(rig.module.get(), settings);
    KStyle* second = windows.FindOrCreateStyle(rig.module.get(), settings);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    Set(settings, "Resize", "2");
    KStyle* other = windows.FindOrCreateStyle(rig.module.get(), settings);
    EXPECT_NE(other, first);
    // A shared style is copied before a change; the copy has its settings.
    KStyle* copy = windows.DetachStyle(first);
    ASSERT_NE(copy, first);
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(dynamic_cast<KTexturedStyle*>(copy)->GetStyleName().ToUtf8(), "Dark");
    EXPECT_EQ(windows.DetachStyle(copy), copy);  // not shared: itself
    EXPECT_EQ(windows.StyleCount(), before + 3);
    for (KStyle* style : {first, copy, other}) windows.ReleaseStyle(style);
    EXPECT_EQ(windows.StyleCount(), before);
    platform::SetOwnModulePathForTesting("");
}

TEST_F(StyleLoading, TheGuiStartsInTheBuiltInStyleOrTheGivenOne) {
    HeadlessWindowRig rig;
    auto* builtIn = dynamic_cast<KTexturedStyle*>(rig.module->GetStyle());
    ASSERT_NE(builtIn, nullptr);
    EXPECT_TRUE(builtIn->AreResourcesHandedOver());
    EXPECT_EQ(builtIn->GetStyleName().ToUtf8(), "Tessaly");
    EXPECT_TRUE(KWindows::Get()->IsStyleRegistered(builtIn));
    EXPECT_EQ(rig.MakeWindow()->GetStyle(), builtIn);

    // A given style is the module's, and released with it.
    auto given = std::make_unique<KTexturedStyle>();
    LoadTextured(*given, MinimalDocument());
    KWindowsModule other;
    other.InitializeGui(nullptr, given.get(), std::make_unique<KWin32WindowSystem>(rig.backend));
    KStyle* style = given.release();
    EXPECT_EQ(other.GetStyle(), style);
    EXPECT_TRUE(KWindows::Get()->IsStyleRegistered(style));
    other.CloseKWindows();
    EXPECT_FALSE(KWindows::Get()->IsStyleRegistered(style));
}

TEST_F(StyleLoading, WithoutAnyStyleTheGuiDoesNotStart) {
    WithoutBuiltInStyle noBuiltIn;
    platform::SetOwnModulePathForTesting(folder_.Path("Plugin.so"));
    HeadlessWindowRig rig(HeadlessWindowRig::GuiStyle::Neutral);
    platform::ClearRecordedWarningBoxes();
    KWindowsModule other;
    std::string error;
    try {
        other.InitializeGui(nullptr, nullptr, std::make_unique<KWin32WindowSystem>(rig.backend));
    } catch (const KException& e) { error = e.Message().ToUtf8(); }
    EXPECT_EQ(error, "No styles are available. Please reinstall the software.");
    EXPECT_EQ(other.GetStyle(), nullptr);
    EXPECT_EQ(other.GetRoot(), nullptr);
    const std::vector<std::string> boxes = platform::RecordedWarningBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Could not initialize the GUI subsystem.\n\nError: No styles are available.", 0), 0u)
        << boxes[0];
    platform::SetOwnModulePathForTesting("");
}

// The editor's settings menu over a stand-in editor window on the headless
// window layer, driven by a scripted user: its rows, zoom, oversampling, the
// settings through the clipboard into a second instance, screenshots, the
// "GPU.xml" options and the links the desktop's opener gets.
#include "gui/controls/lists/KListItem.h"
#include "gui/controls/menus/KRowMarkup.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageFiles.h"
#include "gui/windows/KClipboard.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindows.h"
#include "io/xml/KXmlNode.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/GlFunctions.h"
#include "platform/gui/FileChooser.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/settings/KSettingsFile.h"
#include "plugin/product/shell/KSettingsMenu.h"
#include "support/OwnerWindowRig.h"
#include "support/PaintedClicks.h"
#include "support/ProductHost.h"
#include "support/ScriptedModals.h"
#include "support/StandInOpener.h"
#include "support/TempFolder.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace settingsmenu;

constexpr KSize kDesign{1280, 1180};
constexpr int64_t kEscape = ScriptedModals::kEscape;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SettingsMenu : ::testing::Test {
    SettingsMenu() : user(rig) {
        platform::ClearRecordedFileRequests();
        editor = std::make_unique<KControl>(rig.module->GetRoot(), KString("Editor"));
        editor->CreateWindow(nullptr, KString("Editor"), true, KPoint{50, 50}, KSize{640, 590}, false);
        editor->ShowWindow();
        editor->SetSize(640, 590);
        rig.Pump();
    }
    ~SettingsMenu() override {
        platform::ClearRecordedFileRequests();
        editor.reset();
    }
    // Opens the menu over the editor for the plug-in and chooses the value.
    void Choose(int64_t value, CustomPlugin* plugin = nullptr) {
        user.ChooseInMenu(value);
        BuildSettingsMenu(*editor, plugin != nullptr ? *plugin : *product.plugin, kDesign);
    }
    const std::vector<ScriptedModals::Row>& LastMenu() { return user.menus.back(); }
    const ScriptedModals::Row* RowOf(int64_t value) {
        for (const ScriptedModals::Row& row : LastMenu())
            if (row.enabled && row.value == value) return &row;
        return nullptr;
    }
    KMultiParameterValue& Multi(int32_t index) {
        return product.plugin->MultiParameters().GetMultiParameter(index)->Value();
    }

    // The neutral style: the stand-in editor window has no content, and the
    // built-in style's frame would lay it out to its borders.
    OwnerWindowRig rig{HeadlessWindowRig::GuiStyle::Neutral};
    ScriptedModals user;
    testsupport::ProductHost product;
    std::unique_ptr<KControl> editor;
};

}  // namespace

TEST_F(SettingsMenu, TheRowsComeInTheirOrderWithTheCurrentChoicesChecked) {
    product.plugin->Definition().Oversampling().Set(2);
    Choose(kEscape);
    // (value, a separator)
    std::vector<std::pair<int64_t, bool>> expected = {
        {2000, false}, {2001, false}, {2002, false}, {2003, false}, {0, true},    {0, false},
        {1, false},    {2, false},    {3, false},    {4, false},    {220, false}, {221, false},
        {210, false},  {0, true},     {200, false},  {201, false},  {202, false}, {203, false},
        {204, false},  {0, true},     {300, false},  {301, false},  {302, false}, {303, false}};
    ASSERT_EQ(LastMenu().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(LastMenu()[i].value, expected[i].first) << i;
        EXPECT_EQ(LastMenu()[i].enabled, !expected[i].second) << i;
    }
    const struct {
        int64_t value;
        const char* caption;
        int32_t icon;
    } rows[] = {{2000, "Oversampling OFF", 92},
                {2002, "Oversampling 4x", 93},
                {2003, "Oversampling 8x", 92},
                {0, "50%", 83},
                {2, "100%", 84},
                {4, "200%", 82},
                {220, "Copy settings", 63},
                {210, "Save screenshot", 36},
                {204, "Version: 2.9", 95},
                {300, "GPU acceleration", 92},
                {303, "Tablet mode", 92}};
    for (const auto& r : rows) {
        const ScriptedModals::Row* row = RowOf(r.value);
        ASSERT_NE(row, nullptr) << r.caption;
        EXPECT_EQ(row->markup, BuildMenuRowMarkup(KString::FromLatin1(r.caption), KString(), r.icon)) << r.caption;
    }

    // Without "menu" elements the menu starts with the zoom sizes; with sleep
    // on silence off there is no status line.
    product.plugin->Definition().Root().RemoveSubItems(KString("menu"));
    GpuSettings().pluginSleepOnSilence = false;
    Choose(kEscape);
    EXPECT_EQ(LastMenu().front().value, 0);
    EXPECT_EQ(LastMenu().front().markup, BuildMenuRowMarkup(KString("50%"), KString(), 83));
    EXPECT_NE(RowOf(301), nullptr);
    EXPECT_EQ(RowOf(302), nullptr);
}

TEST_F(SettingsMenu, AMultiParameterTargetTogglesItAndTargetsOutsideTheListAddNoRow) {
    KXmlNode& root = product.plugin->Definition().Root();
    root.RemoveSubItems(KString("menu"));
    // Only 14 names one of the 23 multiparameters.
    for (const char* target : {"0", "24", "-1", "x5", "99999999999", "14"}) {
        KXmlNode* item = root.AddSubItem(KString("menu"));
        item->SetAttribute(KXmlName("target"), xmltest::Text(target));
    }
    KMultiParameter& mp = *product.plugin->MultiParameters().GetMultiParameter(13);
    product.SetMulti(13, 0.0);
    Choose(kMultiParameterFirst);
    EXPECT_EQ(LastMenu()[0].markup, BuildMenuRowMarkup(mp.GetName(), KString(), 92));
    EXPECT_EQ(LastMenu()[1].enabled, false);  // the separator after the one entry
    EXPECT_EQ(LastMenu()[2].value, 0);
    EXPECT_DOUBLE_EQ(mp.Value().GetNormalizedValue(), 1.0);
    Choose(kMultiParameterFirst);
    EXPECT_EQ(LastMenu()[0].markup, BuildMenuRowMarkup(mp.GetName(), KString(), 93));
    EXPECT_DOUBLE_EQ(mp.Value().GetNormalizedValue(), 0.0);
}

TEST_F(SettingsMenu, AMenuElementWithoutTargetShowsTheErrorAndNoMenu) {
    product.plugin->Definition().Root().AddSubItem(KString("menu"));
    user.AnswerBox(ScriptedModals::Press(1));
    Choose(kZoom50);
    EXPECT_TRUE(user.menus.empty());
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].title, "Error");
    EXPECT_NE(user.boxes[0].message.Find(KString("target")), -1) << user.boxes[0].message.ToUtf8();
    EXPECT_EQ(editor->GetWidth(), 640);
}

TEST(SettingsMenuZoom, SizesAreTheDesignTimesPercentAndDisplayScaleRoundedToEven) {
    const struct {
        int32_t percent;
        double scale;
        KSize size;
    } cases[] = {{100, 1.0, {640, 590}}, {200, 1.0, {1280, 1180}}, {100, 1.5, {960, 885}},
                 {50, 1.0, {320, 295}},  {75, 1.0, {480, 442}},    {150, 1.25, {1200, 1106}}};
    for (const auto& c : cases) EXPECT_EQ(ZoomedEditorSize(kDesign, c.percent, c.scale), c.size) << c.percent;
    EXPECT_EQ(ZoomedEditorSize(KSize{}, 100, 1.0), KSize{});
}

TEST_F(SettingsMenu, ZoomSizesTheEditorAndClosingWithoutAChoiceChangesNothing) {
    Choose(kZoom50);
    EXPECT_EQ(editor->GetWidth(), 320);
    EXPECT_EQ(editor->GetHeight(), 295);
    Choose(kZoom50 + 2);
    EXPECT_EQ(editor->GetWidth(), 640);
    EXPECT_EQ(editor->GetHeight(), 590);
    const int32_t enable = GpuSettings().enable;
    Choose(kEscape);
    EXPECT_EQ(editor->GetWidth(), 640);
    EXPECT_EQ(GpuSettings().enable, enable);
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(SettingsMenu, AnOversamplingChoiceSetsThePlugInsFactorAndLatency) {
    const int32_t latency = product.plugin->GetLatencySamples();
    Choose(kOversamplingFirst + 2);
    EXPECT_EQ(product.plugin->Definition().Oversampling().Get(), 2);
    EXPECT_EQ(product.plugin->GetOversamplingFactor(), 4);
    EXPECT_NE(product.plugin->GetLatencySamples(), latency);
    Choose(kOversamplingFirst);
    EXPECT_EQ(product.plugin->Definition().Oversampling().Get(), 0);
    EXPECT_EQ(product.plugin->GetOversamplingFactor(), 1);
    EXPECT_EQ(product.plugin->GetLatencySamples(), latency);
}

TEST_F(SettingsMenu, CopiedSettingsPasteIntoASecondInstance) {
    for (int32_t i = 0; i < 17; ++i) product.SetMulti(i, 0.05 * (i + 1));
    Choose(kCopySettings);
    const KString text = KClipboard::GetText();
    ASSERT_TRUE(text.StartsWith(KString("$"))) << text.ToUtf8();
    EXPECT_EQ(text.Find(KString("\r")), -1);
    // The same text a settings file holds on its one line.
    EXPECT_EQ(text, EncodeSettingsText(*product.plugin));

    testsupport::ProductHost second;
    Choose(kPasteSettings, second.plugin);
    EXPECT_TRUE(user.boxes.empty());
    KXmlNode a, b;
    a.SetName(KString("settings"));
    b.SetName(KString("settings"));
    StorePresetNode(*product.plugin, a, KString());
    StorePresetNode(*second.plugin, b, KString());
    EXPECT_EQ(xmltest::WriteText(a), xmltest::WriteText(b));
    for (int32_t i = 0; i < 17; ++i)
        EXPECT_NEAR(second.plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue(), 0.05 * (i + 1),
                    1e-9)
            << i;

    // A clipboard without a tree is an error and changes nothing.
    KClipboard::SetText(KString("no tree here"));
    user.AnswerBox(ScriptedModals::Press(1));
    Choose(kPasteSettings, second.plugin);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].title, "Error");
    EXPECT_NEAR(second.plugin->MultiParameters().GetMultiParameter(3)->Value().GetNormalizedValue(), 0.2, 1e-9);

    // Text offered and none handed over (its owner went away): no data, and
    // every setting stays as it was.
    KBuffer none;
    none.Resize(2);
    none.GetData()[0] = 0;
    none.GetData()[1] = 0;
    KClipboard::SetData(KClipboard::kFormatUnicodeText, std::move(none));
    user.AnswerBox(ScriptedModals::Press(1));
    Choose(kPasteSettings, second.plugin);
    ASSERT_EQ(user.boxes.size(), 2u);
    EXPECT_EQ(user.boxes[1].title, "Error");
    EXPECT_EQ(user.boxes[1].message.Find(KString("No data present in clipboard")), 0) << user.boxes[1].message.ToUtf8();
    for (int32_t i = 0; i < 17; ++i)
        EXPECT_NEAR(second.plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue(), 0.05 * (i + 1),
                    1e-9)
            << i;
}

TEST_F(SettingsMenu, AScreenshotIsAPngFileWhateverTheChosenName) {
    TempFolder folder;
    platform::ScriptFileChoice({true, folder.Path(), "shot"});
    Choose(kScreenshot);
    ASSERT_TRUE(fs::exists(folder.Path("shot.png")));
    KBitmap shot;
    LoadPngFile(shot, KString::FromUtf8(folder.Path("shot.png")));
    EXPECT_EQ(shot.Width(), editor->GetWidth());
    EXPECT_EQ(shot.Height(), editor->GetHeight());
    const std::vector<platform::FileChooserRequest> requests = platform::RecordedFileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Save screenshot");
    EXPECT_EQ(requests[0].typeName, "PNG files");
    EXPECT_EQ(requests[0].extensions, std::vector<std::string>{"png"});
    EXPECT_TRUE(requests[0].save);

    // Another extension stays, the file is PNG all the same; cancelling writes nothing.
    platform::ScriptFileChoice({true, folder.Path(), "shot.jpg"});
    Choose(kScreenshot);
    EXPECT_EQ(FileText(folder.Path("shot.jpg")).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    Choose(kScreenshot);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(SettingsMenu, TheWindowSystemsOptionsToggleAndAreWrittenAtOnce) {
    // The window layer of the tests draws in software ("Enable" 0).
    ASSERT_EQ(GpuSettings().enable, 0);
    Choose(kGpu);
    EXPECT_EQ(GpuSettings().enable, 2);
    EXPECT_EQ(RowOf(kGpu)->markup, BuildMenuRowMarkup(KString("GPU acceleration"), KString(), 92));
    Choose(kGpu);
    EXPECT_EQ(GpuSettings().enable, 0);
    EXPECT_EQ(RowOf(kGpu)->markup, BuildMenuRowMarkup(KString("GPU acceleration"), KString(), 93));
    EXPECT_NE(FileText(GpuSettingsPath().ToUtf8()).find("Enable=\"0\""), std::string::npos);

    Choose(kTabletMode);
    EXPECT_TRUE(GpuSettings().tabletMode);
    EXPECT_NE(FileText(GpuSettingsPath().ToUtf8()).find("TabletMode"), std::string::npos);

    Choose(kSleepOnSilence);
    EXPECT_FALSE(GpuSettings().pluginSleepOnSilence);
    EXPECT_FALSE(KBlockFrame::GetPluginSleepOnSilence());
    Choose(kEscape);
    EXPECT_EQ(RowOf(kSleepStatus), nullptr);
    Choose(kSleepOnSilence);
    EXPECT_TRUE(KBlockFrame::GetPluginSleepOnSilence());
}

// The tick shows what the editor's window paints with, whatever "Enable"
// says, and a click turns that over for the window at once: on a software
// rasteriser a window left to the default paints in software, so the entry is
// unticked and a click chooses OpenGL.
TEST_F(SettingsMenu, TheGpuEntryShowsWhatTheWindowPaintsWithAndAClickTurnsItOver) {
    enum class File { Absent, EnableZero, EnableChosen };
    const struct {
        const char* renderer;
        File file;
        bool ticked;
    } cases[] = {{"AMD Radeon RX 6600 (radeonsi, navi23)", File::Absent, true},
                 {"AMD Radeon RX 6600 (radeonsi, navi23)", File::EnableZero, false},
                 {"AMD Radeon RX 6600 (radeonsi, navi23)", File::EnableChosen, true},
                 {"llvmpipe (LLVM 15.0.6, 256 bits)", File::Absent, false},
                 {"llvmpipe (LLVM 15.0.6, 256 bits)", File::EnableZero, false},
                 {"llvmpipe (LLVM 15.0.6, 256 bits)", File::EnableChosen, true}};
    // Only a context's renderer tells, and it is the one named here.
    struct NamedRenderer {
        NamedRenderer() { platform::SetQuickSoftwareCheck(false); }
        ~NamedRenderer() {
            platform::SetReportedGlRenderer("");
            platform::SetQuickSoftwareCheck(true);
            KWin32WindowSystem::ForgetSoftwareRasteriserKinds();
        }
    } named;
    const auto icon = [](bool on) { return BuildMenuRowMarkup(KString("GPU acceleration"), KString(), on ? 93 : 92); };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.renderer) + " " + std::to_string(static_cast<int>(c.file)));
        platform::SetReportedGlRenderer(c.renderer);
        KWin32WindowSystem::ForgetSoftwareRasteriserKinds();
        GpuSettings().Reset();
        if (c.file != File::Absent) {
            GpuSettings().enable = c.file == File::EnableZero ? 0 : 2;
            GpuSettings().enableChosen = true;
        }
        editor.reset();
        editor = std::make_unique<KControl>(rig.module->GetRoot(), KString("Editor"));
        editor->CreateWindow(nullptr, KString("Editor"), true, KPoint{50, 50}, KSize{64, 48}, false);
        editor->ShowWindow();
        editor->SetSize(64, 48);
        rig.Pump();
        KWindowSystem& system = *KWindows::Get()->GetWindowSystem();
        if (GpuSettings().enable == 0 && c.file != File::EnableZero) GTEST_SKIP() << "no offscreen OpenGL context";
        ASSERT_EQ(system.PaintsThroughOpenGL(editor.get()), c.ticked);

        bool ticked = c.ticked;
        for (int32_t click = 0; click < 2; ++click) {
            Choose(kGpu);
            EXPECT_EQ(RowOf(kGpu)->markup, icon(ticked)) << click;
            ticked = !ticked;
            EXPECT_EQ(GpuSettings().enable, ticked ? 2 : 0) << click;
            EXPECT_TRUE(GpuSettings().enableChosen);
            EXPECT_EQ(system.PaintsThroughOpenGL(editor.get()), ticked) << click;
            // The window shows its whole picture through the drawer it took.
            editor->RepaintNow();
            KBitmap shot;
            ASSERT_TRUE(editor->GetScreenshot(shot)) << click;
            EXPECT_EQ(shot.Width(), 64);
        }
        Choose(kEscape);
        EXPECT_EQ(RowOf(kGpu)->markup, icon(ticked));
        EXPECT_NE(FileText(GpuSettingsPath().ToUtf8()).find(ticked ? "Enable=\"2\"" : "Enable=\"0\""),
                  std::string::npos);
    }
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(SettingsMenu, TheSleepStatusLineTellsWhetherThePlugInSleeps) {
    product.Render(std::vector<float>(4096, 0.25f));
    ASSERT_FALSE(product.plugin->Frame().IsAsleep());
    Choose(kEscape);
    EXPECT_EQ(RowOf(kSleepStatus)->markup, BuildMenuRowMarkup(KString("Current status: Active"), KString(), 134));
    product.Render(std::vector<float>(48000 * 3, 0.0f));
    ASSERT_TRUE(product.plugin->Frame().IsAsleep());
    Choose(kSleepStatus);  // no action
    EXPECT_EQ(RowOf(kSleepStatus)->markup, BuildMenuRowMarkup(KString("Current status: Disabled"), KString(), 134));
    EXPECT_TRUE(product.plugin->Frame().IsAsleep());
}

TEST_F(SettingsMenu, LinksReachTheDesktopsOpenerAsOneArgument) {
    StandInOpener opener;
    const struct {
        int64_t value;
        const char* record;
    } cases[] = {{kWww, "https://www.tarnwick.com/Vexholt/\n"},
                 {kVersion, "https://www.tarnwick.com/Vexholt/version-check?v=2.9\n"},
                 {kDocumentation, "https://www.tarnwick.com/vexholt/help/index.htm\n"},
                 {kSupport, "mailto:hello@tarnwick.com?subject=Vexholt\n"}};
    for (const auto& c : cases) {
        Choose(c.value);
        EXPECT_EQ(opener.Record(), c.record) << c.value;
    }
    Choose(kPresetsFolder);
    const std::string folder = GetPresetFolder(*product.plugin, KString(), false).ToUtf8();
    EXPECT_EQ(opener.Record(), folder + "\n");
    EXPECT_TRUE(fs::is_directory(folder));
}

namespace {

// The settings menu in the built-in textured style at a window scale, over
// a stand-in editor window.
struct PaintedSettingsMenu : ::testing::TestWithParam<int32_t> {
    PaintedSettingsMenu() : user(rig) {
        platform::ClearRecordedFileRequests();
        testsupport::UseWindowScale(rig, GetParam());
        editor = std::make_unique<KControl>(rig.module->GetRoot(), KString("Editor"));
        editor->CreateWindow(nullptr, KString("Editor"), true, KPoint{50, 50}, KSize{640, 590}, false);
        editor->ShowWindow();
        rig.Pump();
    }
    ~PaintedSettingsMenu() override {
        platform::ClearRecordedFileRequests();
        editor.reset();
    }

    OwnerWindowRig rig;
    ScriptedModals user;
    testsupport::ProductHost product;
    std::unique_ptr<KControl> editor;
};

int32_t RowOfValue(KPopupMenu& menu, int64_t value) {
    for (int32_t i = 0; i < menu.GetCount(); ++i)
        if (menu.GetModel().GetItem(i)->IsEnabled() && menu.GetModel().GetItem(i)->GetValue() == value) return i;
    return -1;
}

}  // namespace

// Each enabled row, in a menu opened afresh, is found in the menu's own
// picture (its highlight) and clicked at its painted centre through the
// window procedure: the menu ends with that row chosen.
TEST_P(PaintedSettingsMenu, EveryRowIsChosenWhereItIsPainted) {
    StandInOpener opener;
    user.ChooseInMenu(kEscape);
    BuildSettingsMenu(*editor, *product.plugin, kDesign);
    ASSERT_EQ(user.menus.size(), 1u);
    const std::vector<ScriptedModals::Row> rows = user.menus[0];
    const bool sleep = GpuSettings().pluginSleepOnSilence;
    int32_t tried = 0;
    for (const ScriptedModals::Row& row : rows) {
        if (!row.enabled) continue;
        ++tried;
        SCOPED_TRACE(row.markup.ToUtf8());
        KRect painted = KRect::Empty();
        int64_t chosen = kEscape;
        bool stillOpen = false;
        user.ActInMenu([&](KPopupMenu& menu) {
            painted = testsupport::PaintedRowRect(rig, menu, RowOfValue(menu, row.value));
            if (!painted.IsEmpty()) testsupport::ClickAt(rig, menu, testsupport::CentreOf(painted));
            chosen = menu.GetResult();
            stillOpen = menu.GetEndResult() == 0;
            if (stillOpen) menu.EndModal(2);
        });
        BuildSettingsMenu(*editor, *product.plugin, kDesign);
        // The rows' own actions change settings that the next menu shows;
        // the software paint pass stays.
        GpuSettings().enable = 0;
        GpuSettings().tabletMode = false;
        GpuSettings().pluginSleepOnSilence = sleep;
        ASSERT_FALSE(painted.IsEmpty()) << "the row is not painted";
        EXPECT_FALSE(stillOpen) << "a click on the painted row left the menu open";
        EXPECT_EQ(chosen, row.value) << "painted at " << painted.left << "," << painted.top << "," << painted.right
                                     << "," << painted.bottom;
    }
    EXPECT_GE(tried, 20);
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintedSettingsMenu, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::to_string(info.param * 100) + "Percent";
                         });

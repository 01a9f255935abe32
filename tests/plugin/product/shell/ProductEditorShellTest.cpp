// The editor shell inside the product's editor as a host opens it: a right
// click on the editor's free area or a click on the gear opens the settings
// menu, the oversampling switch chooses the factor, the menu's zoom sizes
// the editor through its size rules; the preset selector of the definition
// shows the current preset and opens the preset window, whose load reaches
// the editor's plug-in.
#include "core/events/KEventQueue.h"
#include "gui/controls/lists/KListControl.h"
#include "gui/controls/standard/KButton.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/shell/KPluginPresetWindow.h"
#include "plugin/product/shell/KPresetSelector.h"
#include "plugin/product/shell/KSettingsMenu.h"
#include "support/FontTestHome.h"
#include "support/HeadlessWindowRig.h"
#include "support/ProductEditorRig.h"
#include "support/ProductHost.h"
#include "support/ScriptedModals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct EditorShell : ::testing::Test {
    EditorShell() : user(rig) {
        testsupport::UseLargeScreen(rig);
        editor = testsupport::OpenProductEditor(rig, *product.plugin);
    }
    ~EditorShell() override { product.plugin->DestroyPluginWindow(); }

    // A press and release of the button (0 left, 1 right) at a point of the
    // editor, and the posted click run.
    void Click(KPoint at, int32_t button = 0) {
        const platform::NativeWindow native = rig.Native(editor);
        // Apart from the last click by more than the double-click interval.
        rig.backend.Advance(1000);
        rig.backend.InjectMouseMove(native, {at.x, at.y});
        rig.backend.InjectButton(native, button, true, {at.x, at.y});
        rig.backend.InjectButton(native, button, false, {at.x, at.y});
        rig.Pump();
        GetMainEventQueue().ExecutePendingEvents();
        rig.Pump();
    }
    void RightClick(KPoint at) { Click(at, 1); }
    const KControl* Target(const char* target) const {
        for (int32_t i = 0; i < editor->ChildCount(); ++i)
            if (editor->Child(i)->GetName().ToUtf8() == target) return editor->Child(i);
        return nullptr;
    }
    // The control a named target built, clicked at its centre.
    void ClickTarget(const char* target) {
        if (const KControl* c = Target(target)) {
            const KPoint p = c->GetPosition();
            Click(KPoint{p.x + c->GetWidth() / 2, p.y + c->GetHeight() / 2});
            return;
        }
        ADD_FAILURE() << "no control " << target;
    }
    KPresetSelector* Selector() {
        for (int32_t i = 0; i < editor->ChildCount(); ++i)
            if (auto* selector = dynamic_cast<KPresetSelector*>(editor->Child(i))) return selector;
        return nullptr;
    }
    double Value(int32_t i) {
        return product.plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue();
    }

    HeadlessWindowRig rig;
    FontTestHome fonts;
    ScriptedModals user;
    testsupport::ProductHost product;
    KCustomPluginEditor* editor = nullptr;
};

}  // namespace

TEST_F(EditorShell, ARightClickOnTheFreeAreaOpensTheMenuAndZoomSizesTheEditor) {
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetDesignSize(), (KSize{1280, 1180}));
    // The lower left corner holds no control.
    user.ChooseInMenu(settingsmenu::kZoom50);
    RightClick(KPoint{8, editor->GetHeight() - 8});
    ASSERT_EQ(user.menus.size(), 1u);
    EXPECT_EQ(user.menus[0].front().value, settingsmenu::kOversamplingFirst);
    EXPECT_EQ(editor->GetWidth(), 320);
    EXPECT_EQ(editor->GetHeight(), 295);

    user.ChooseInMenu(settingsmenu::kZoom50 + 2);
    RightClick(KPoint{8, editor->GetHeight() - 8});
    EXPECT_EQ(user.menus.size(), 2u);
    EXPECT_EQ(editor->GetWidth(), 640);
    EXPECT_EQ(editor->GetHeight(), 590);
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(EditorShell, TheGearOpensTheMenuAndTheOversamplingSwitchChoosesTheFactorAndTheLatency) {
    ASSERT_NE(editor, nullptr);
    user.ChooseInMenu(ScriptedModals::kEscape);
    ClickTarget("menu");
    ASSERT_EQ(user.menus.size(), 1u) << "a left click on the gear opens the settings menu";
    EXPECT_EQ(user.menus[0].front().value, settingsmenu::kOversamplingFirst);
    const KControl* choice = Target("oversampling");
    ASSERT_NE(choice, nullptr);
    KPluginDefinition& definition = product.plugin->Definition();
    struct Case {
        int32_t segment, factor;
    };
    // Four segments side by side, 1x to 8x: a click on one chooses it.
    for (const Case c : {Case{2, 4}, Case{3, 8}, Case{1, 2}, Case{0, 1}}) {
        SCOPED_TRACE(c.factor);
        const KPoint p = choice->GetPosition();
        Click(KPoint{p.x + choice->GetWidth() * (2 * c.segment + 1) / 8, p.y + choice->GetHeight() / 2});
        EXPECT_EQ(definition.Oversampling().Get(), c.segment);
        EXPECT_EQ(product.plugin->GetOversamplingFactor(), c.factor);
        EXPECT_EQ(product.plugin->GetLatencySamples() > 0, c.factor > 1);
    }
    EXPECT_EQ(user.menus.size(), 1u) << "the switch opens no menu";
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(EditorShell, TheSelectorShowsTheCurrentPresetAndItsWindowLoadsIntoThePlugIn) {
    ASSERT_NE(editor, nullptr);
    KPresetSelector* selector = Selector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetShownText(), KString("INIT"));
    // The parameter menu's help boxes open over the editor.
    EXPECT_EQ(product.plugin->GetParameterHelpParent(), static_cast<void*>(static_cast<KControl*>(editor)));

    for (int32_t i = 0; i < 4; ++i) product.SetMulti(i, 0.8);
    SavePresetFile(*product.plugin, KString(), KString("Bright"), KString());
    for (int32_t i = 0; i < 4; ++i) product.SetMulti(i, 0.2);
    product.plugin->Definition().GetCurrentPresetName(0) = KString("INIT");
    EXPECT_EQ(selector->GetShownText(), KString("INIT"));

    selector->OnClick(KPoint{});
    KPluginPresetWindow* window = product.plugin->PresetWindow().get();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->PresetNames().size(), 1u);
    window->GetPresetList()->SetCurrentRow(0, false);
    KMouseEventArgs args{nullptr, window->GetLoadButton(), nullptr, KPoint{}};
    window->GetLoadButton()->OnClick.ExecuteImmediately(&args);
    EXPECT_NEAR(Value(0), 0.8, 1e-9);
    EXPECT_EQ(selector->GetShownText(), KString("Bright"));
    product.plugin->Undo();
    EXPECT_NEAR(Value(0), 0.2, 1e-9);

    // A second click closes the window; closing the editor's contents takes it too.
    selector->OnClick(KPoint{});
    EXPECT_EQ(product.plugin->PresetWindow(), nullptr);
    selector->OnClick(KPoint{});
    ASSERT_NE(product.plugin->PresetWindow(), nullptr);
    product.plugin->DestroyPluginWindow();
    EXPECT_EQ(product.plugin->PresetWindow(), nullptr);
}

TEST_F(EditorShell, AStepOntoAPresetThatDoesNotLoadIsShownAndKeepsTheLoadedPreset) {
    ASSERT_NE(editor, nullptr);
    KPresetSelector* selector = Selector();
    ASSERT_NE(selector, nullptr);
    KPluginDefinition& definition = product.plugin->Definition();
    for (const char* name : {"A", "B", "C"}) {
        product.SetMulti(0, name[0] == 'C' ? 0.7 : 0.3);
        SavePresetFile(*product.plugin, KString(), KString::FromUtf8(name), KString());
    }
    // B is cut short on the disk.
    const KString broken = GetPresetFilePath(*product.plugin, KString(), KString("B"), KString());
    rig.home.Write(broken.ToUtf8(), "<preset 1=\"0.9\"");
    definition.GetCurrentPresetName(0) = KString("A");
    product.SetMulti(0, 0.3);

    ClickTarget("presetnext");
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].title, "Error");
    EXPECT_EQ(user.boxes[0].message.ToUtf8(),
              "Invalid file contents. Invalid character found where attribute was expected. ' '");
    EXPECT_EQ(definition.GetCurrentPresetName(0), KString("A"));
    EXPECT_EQ(selector->GetShownText(), KString("A"));
    EXPECT_NEAR(Value(0), 0.3, 1e-9);

    // The other way round the step reaches C and loads it.
    ClickTarget("presetprev");
    EXPECT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(selector->GetShownText(), KString("C"));
    EXPECT_NEAR(Value(0), 0.7, 1e-9);

    // Back to A; then "next" fails on B again, and a second "next" goes on
    // past it to C: an unreadable file never stops the arrows.
    ClickTarget("presetnext");
    EXPECT_EQ(selector->GetShownText(), KString("A"));
    ClickTarget("presetnext");
    ASSERT_EQ(user.boxes.size(), 2u);
    EXPECT_EQ(selector->GetShownText(), KString("A"));
    ClickTarget("presetnext");
    EXPECT_EQ(user.boxes.size(), 2u);
    EXPECT_EQ(selector->GetShownText(), KString("C"));
    EXPECT_NEAR(Value(0), 0.7, 1e-9);
}

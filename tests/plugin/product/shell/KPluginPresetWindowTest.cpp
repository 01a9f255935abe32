// The plug-in's preset window over the product's presets in a temporary data
// folder, with a scripted user answering its dialogs and questions: what it
// lists, loading (and undoing it), saving, replacing, deleting, new folders,
// the window without folders, and opening and closing it.
#include "core/events/KEventQueue.h"
#include "gui/controls/lists/KListControl.h"
#include "gui/controls/standard/KButton.h"
#include "io/xml/KXmlNode.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/shell/KPluginPresetWindow.h"
#include "support/OwnerWindowRig.h"
#include "support/PaintedClicks.h"
#include "support/ProductHost.h"
#include "support/ScriptedModals.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

KString PresetText(const char* text) { return KString::FromUtf8(text); }

std::vector<std::string> Texts(const std::vector<KString>& list) {
    std::vector<std::string> out;
    for (const KString& s : list) out.push_back(s.ToUtf8());
    return out;
}

struct PresetWindow : ::testing::Test {
    PresetWindow() : user(rig) { root = GetPresetFolder(*product.plugin, KString(), false).ToUtf8(); }
    ~PresetWindow() override { product.plugin->DestroyPresetWindow(); }

    KPluginDefinition& d() { return product.plugin->Definition(); }
    double Value(int32_t i) {
        return product.plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue();
    }
    void SetAll(double v) {
        for (int32_t i = 0; i < 4; ++i) product.SetMulti(i, v);
    }
    void Save(const char* folder, const char* name) {
        SavePresetFile(*product.plugin, PresetText(folder), PresetText(name), KString());
    }
    KPluginPresetWindow& Open(const char* group = "") {
        TogglePresetWindow(*product.plugin, rig.owner.get(), PresetText(group));
        rig.Pump();
        EXPECT_NE(product.plugin->PresetWindow(), nullptr);
        return *product.plugin->PresetWindow();
    }
    static void Click(KButton* button) {
        ASSERT_NE(button, nullptr);
        KMouseEventArgs args{nullptr, button, nullptr, KPoint{}};
        button->OnClick.ExecuteImmediately(&args);
    }
    static void Select(KPluginPresetWindow& w, const char* preset) {
        const std::vector<KString>& names = w.PresetNames();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == PresetText(preset)) w.GetPresetList()->SetCurrentRow(static_cast<int32_t>(i), false);
    }
    std::string Current() {
        return d().GetCurrentPresetFolder(0).ToUtf8() + "|" + d().GetCurrentPresetName(0).ToUtf8();
    }

    OwnerWindowRig rig;
    ScriptedModals user;
    testsupport::ProductHost product;
    std::string root;
};

}  // namespace

TEST_F(PresetWindow, ListsRootAndTheGroupsFoldersAndTheSelectedFoldersPresets) {
    Save("Bass", "Deep");
    Save("Pads", "Soft 2");
    Save("Pads", "Soft 10");
    Save("", "Init 1");
    fs::create_directories(root + "/@Drums");
    d().GetCurrentPresetFolder(0) = PresetText("pads");
    d().GetCurrentPresetName(0) = PresetText("Soft 10");

    KPluginPresetWindow& w = Open();
    EXPECT_EQ(w.GetCaption(), PresetText("Presets"));
    ASSERT_NE(w.GetFolderList(), nullptr);
    EXPECT_EQ(Texts(w.FolderNames()), (std::vector<std::string>{"Bass", "Pads"}));
    EXPECT_EQ(w.GetFolderList()->GetCount(), 3);
    EXPECT_EQ(w.GetFolderList()->GetCurrentRow(), 2);
    EXPECT_EQ(w.GetSelectedFolder(), PresetText("Pads"));
    EXPECT_EQ(Texts(w.PresetNames()), (std::vector<std::string>{"Soft 2", "Soft 10"}));
    EXPECT_EQ(w.GetSelectedPreset(), 1);

    // The user picks "Root": its presets replace the list, none of them current.
    w.GetFolderList()->SetCurrentRow(0, true);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(Texts(w.PresetNames()), (std::vector<std::string>{"Init 1"}));
    EXPECT_EQ(w.GetSelectedPreset(), -1);
}

TEST_F(PresetWindow, LoadingAPresetChangesTheParametersAndUndoRestoresThem) {
    SetAll(0.9);
    Save("", "Loud");
    SetAll(0.1);
    product.plugin->ClearUndoHistory();
    KPluginPresetWindow& w = Open();
    Select(w, "Loud");
    Click(w.GetLoadButton());
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_NEAR(Value(0), 0.9, 1e-9);
    EXPECT_NEAR(Value(3), 0.9, 1e-9);
    EXPECT_EQ(Current(), "|Loud");
    EXPECT_EQ(w.GetSelectedPreset(), 0);
    product.plugin->Undo();
    EXPECT_NEAR(Value(0), 0.1, 1e-9);
    EXPECT_NEAR(Value(3), 0.1, 1e-9);
}

TEST_F(PresetWindow, NewSavesIntoTheSelectedFolderAndMakesItCurrent) {
    Save("Pads", "Soft");
    d().GetCurrentPresetFolder(0) = PresetText("Pads");
    KPluginPresetWindow& w = Open();
    SetAll(0.4);
    user.AnswerBox(ScriptedModals::Type(PresetText("Mine")));
    Click(w.GetNewPresetButton());
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].title, "Create new preset");
    EXPECT_TRUE(fs::exists(root + "/Pads/Mine.preset"));
    EXPECT_EQ(Current(), "Pads|Mine");
    EXPECT_EQ(Texts(w.PresetNames()), (std::vector<std::string>{"Mine", "Soft"}));
    EXPECT_EQ(w.GetSelectedPreset(), 0);

    // Cancelled: nothing; a name that would leave the folder: an error, the window stays.
    user.AnswerBox(ScriptedModals::Press(2));
    Click(w.GetNewPresetButton());
    user.AnswerBox(ScriptedModals::Type(PresetText("../Out")));
    user.AnswerBox(ScriptedModals::Press(1));
    Click(w.GetNewPresetButton());
    ASSERT_EQ(user.boxes.size(), 4u);
    EXPECT_EQ(user.boxes[3].title, "Error");
    EXPECT_FALSE(fs::exists(root + "/Out.preset"));
    EXPECT_EQ(Current(), "Pads|Mine");
    EXPECT_EQ(product.plugin->PresetWindow().get(), &w);
}

TEST_F(PresetWindow, ReplaceAndDeleteAskFirstAndDeletingKeepsTheCurrentName) {
    SetAll(0.2);
    Save("", "A");
    Save("", "B");
    KPluginPresetWindow& w = Open();
    SetAll(0.7);
    Select(w, "A");
    user.AnswerBox(ScriptedModals::Press(4));  // "No"
    Click(w.GetReplaceButton());
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].message, PresetText("Are you sure you want to replace preset 'A'?"));
    EXPECT_EQ(Current(), "|B");
    user.AnswerBox(ScriptedModals::Press(3));  // "Yes"
    Click(w.GetReplaceButton());
    EXPECT_EQ(Current(), "|A");
    KXmlNode file;
    file.LoadFile(KString::FromUtf8(root + "/A.preset"));
    EXPECT_EQ(xmltest::AttributeText(file, "1"), "0.7");

    Select(w, "A");
    user.AnswerBox(ScriptedModals::Press(3));
    Click(w.GetDeleteButton());
    EXPECT_EQ(user.boxes.back().message, PresetText("Are you sure you want to delete preset 'A'?"));
    EXPECT_FALSE(fs::exists(root + "/A.preset"));
    EXPECT_TRUE(fs::exists(root + "/B.preset"));
    EXPECT_EQ(Texts(w.PresetNames()), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Current(), "|A");
}

TEST_F(PresetWindow, WithNoPresetSelectedLoadReplaceAndDeleteDoNothing) {
    Save("", "Only");
    d().GetCurrentPresetName(0) = PresetText("Elsewhere");
    KPluginPresetWindow& w = Open();
    ASSERT_EQ(w.GetSelectedPreset(), -1);
    SetAll(0.3);
    for (KButton* button : {w.GetLoadButton(), w.GetReplaceButton(), w.GetDeleteButton()}) Click(button);
    // An empty folder as well.
    fs::create_directories(root + "/Empty");
    w.FillFolders();
    w.GetFolderList()->SetCurrentRow(1, false);
    w.FillPresets();
    EXPECT_TRUE(w.PresetNames().empty());
    for (KButton* button : {w.GetLoadButton(), w.GetReplaceButton(), w.GetDeleteButton()}) Click(button);
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_NEAR(Value(0), 0.3, 1e-9);
    EXPECT_TRUE(fs::exists(root + "/Only.preset"));
}

TEST_F(PresetWindow, ANewFolderIsListedAndTheSelectionReturnsToTheCurrentFolder) {
    Save("Pads", "Soft");
    d().GetCurrentPresetFolder(0) = PresetText("Pads");
    KPluginPresetWindow& w = Open();
    user.AnswerBox(ScriptedModals::Type(PresetText("Keys")));
    Click(w.GetNewFolderButton());
    EXPECT_EQ(user.boxes[0].title, "Create new preset folder");
    EXPECT_TRUE(fs::is_directory(root + "/Keys"));
    EXPECT_EQ(Texts(w.FolderNames()), (std::vector<std::string>{"Keys", "Pads"}));
    EXPECT_EQ(w.GetSelectedFolder(), PresetText("Pads"));
    EXPECT_EQ(Texts(w.PresetNames()), (std::vector<std::string>{"Soft"}));

    // A typed name that would leave the group's folder is refused.
    user.AnswerBox(ScriptedModals::Type(PresetText("../Outside")));
    user.AnswerBox(ScriptedModals::Press(1));
    Click(w.GetNewFolderButton());
    ASSERT_EQ(user.boxes.size(), 3u);
    EXPECT_EQ(user.boxes[2].message, PresetText("Invalid preset folder."));
    EXPECT_FALSE(fs::exists(fs::path(root).parent_path() / "Outside"));
    EXPECT_EQ(Texts(w.FolderNames()), (std::vector<std::string>{"Keys", "Pads"}));
}

TEST_F(PresetWindow, WithoutFoldersThePresetListFillsTheWindowAndPresetsGoIntoTheGroupFolder) {
    d().Root().SetAttribute(KXmlName("presetfolders"), xmltest::Int(0));
    Save("Pads", "Soft");
    d().GetCurrentPresetFolder(0) = PresetText("Pads");
    KPluginPresetWindow& w = Open();
    EXPECT_EQ(w.GetFolderList(), nullptr);
    EXPECT_EQ(w.GetClientControl(), w.GetPresetList());
    EXPECT_TRUE(w.GetPresetList()->GetCaption().IsEmpty());
    EXPECT_TRUE(w.PresetNames().empty());
    user.AnswerBox(ScriptedModals::Type(PresetText("Flat")));
    Click(w.GetNewPresetButton());
    EXPECT_TRUE(fs::exists(root + "/Flat.preset"));
    EXPECT_EQ(Texts(w.PresetNames()), (std::vector<std::string>{"Flat"}));
}

TEST_F(PresetWindow, ANamedGroupsWindowIsCaptionedForItInCapitals) {
    d().AddPresetGroup(PresetText("drums"));
    KPluginPresetWindow& w = Open("drums");
    EXPECT_EQ(w.GetCaption(), PresetText("Presets for DRUMS"));
    EXPECT_EQ(w.GetFolderPath().ToUtf8(), root + "/@drums");
}

TEST_F(PresetWindow, ToggleOpensClosesAndReplacesAHiddenWindow) {
    KPluginPresetWindow& first = Open();
    EXPECT_TRUE(first.IsWindowVisible());
    TogglePresetWindow(*product.plugin, rig.owner.get(), KString());
    EXPECT_EQ(product.plugin->PresetWindow(), nullptr);

    // "Close" hides it; the next toggle makes a new window that is read from disk again.
    KPluginPresetWindow& second = Open();
    EXPECT_TRUE(second.PresetNames().empty());
    Save("", "Later");
    second.CloseWindow();
    rig.Pump();
    EXPECT_FALSE(second.IsWindowVisible());
    KPluginPresetWindow& third = Open();
    EXPECT_TRUE(third.IsWindowVisible());
    EXPECT_EQ(Texts(third.PresetNames()), (std::vector<std::string>{"Later"}));

    // An unknown group: an error over the parent and no window.
    product.plugin->DestroyPresetWindow();
    user.AnswerBox(ScriptedModals::Press(1));
    TogglePresetWindow(*product.plugin, rig.owner.get(), PresetText("Nowhere"));
    EXPECT_EQ(product.plugin->PresetWindow(), nullptr);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].message, PresetText("Unknown preset ID."));
}

namespace {

struct ClickProbe : KEventReceiver {
    void OnClick(const KMouseEventArgs& args) { clicked.push_back(args.source); }
    std::vector<KControl*> clicked;
};

// The preset window as the preset selector opens it, at a window scale.
struct PaintedPresetWindow : PresetWindow, ::testing::WithParamInterface<int32_t> {
    PaintedPresetWindow() { testsupport::UseWindowScale(rig, GetParam()); }
    // Every shown button of the window, its caption's included.
    static std::vector<KControl*> Buttons(KPluginPresetWindow& w) {
        return testsupport::ControlsOf(
            w, [](KControl& c) { return dynamic_cast<KButton*>(&c) != nullptr && c.IsVisibleInTree(); });
    }
};

}  // namespace

// Each button, in a window opened afresh, is found in the window's own
// picture and clicked at its painted centre through the window procedure:
// the click reaches that button and runs its action.
TEST_P(PaintedPresetWindow, EveryButtonAnswersWhereItIsPainted) {
    Save("", "Soft");
    d().GetCurrentPresetName(0) = PresetText("Soft");
    const size_t count = Buttons(Open()).size();
    ASSERT_GE(count, 7u);
    product.plugin->DestroyPresetWindow();
    for (size_t i = 0; i < count; ++i) {
        KPluginPresetWindow& w = Open();
        KControl* button = Buttons(w)[i];
        const std::string caption = dynamic_cast<KButton*>(button)->GetCaptionLabel().GetText().ToUtf8();
        const std::string name = button->GetName().ToUtf8() + " \"" + caption + "\"";
        ClickProbe probe;
        dynamic_cast<KButton*>(button)->OnClick.AddHandler(&probe, &ClickProbe::OnClick);
        const KRect painted = testsupport::PaintedRect(rig, *button);
        ASSERT_FALSE(painted.IsEmpty()) << name << " is not painted";
        const size_t boxes = user.boxes.size();
        testsupport::ClickAt(rig, w, testsupport::CentreOf(painted));
        ASSERT_EQ(probe.clicked.size(), 1u) << name << " painted at " << painted.left << "," << painted.top;
        EXPECT_EQ(probe.clicked[0], button) << name;
        // The actions that show: the questions and dialogs they ask, the
        // window they close.
        if (caption == "New" && button->GetParent() == w.GetPresetList()) {
            ASSERT_EQ(user.boxes.size(), boxes + 1) << name;
            EXPECT_EQ(user.boxes.back().title, "Create new preset");
        } else if (caption == "Delete") {
            ASSERT_EQ(user.boxes.size(), boxes + 1) << name;
            EXPECT_EQ(user.boxes.back().message, PresetText("Are you sure you want to delete preset 'Soft'?"));
        } else if (caption == "Close" && button->GetParent() == &w) {
            EXPECT_FALSE(w.IsWindowVisible()) << name;
        }
        product.plugin->DestroyPresetWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintedPresetWindow, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::to_string(info.param * 100) + "Percent";
                         });

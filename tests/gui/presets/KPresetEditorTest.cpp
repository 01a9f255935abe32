// The preset manager's editor side on the headless window layer with a
// scripted user: the button bar and its order, stepping through presets
// from the buttons, the presets menu with its Add row and name dialog, the
// preset window slot, and the clipboard with its hostile texts.
#include "gui/presets/KPresetManagerEditor.h"

#include "gui/controls/KLayout.h"
#include "gui/presets/KPresetsButton.h"
#include "gui/style/StyleTestSupport.h"
#include "gui/style/elements/KCaptionElement.h"
#include "gui/windows/KClipboard.h"
#include "io/codecs/BinaryText.h"
#include "support/DeflateBomb.h"
#include "support/OwnerWindowRig.h"
#include "support/ScriptedModals.h"
#include "support/SettingPresetTarget.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xmltest::AttributeText;
using xmltest::LoadQuoted;

namespace {

class SettingTarget : public testsupport::SettingPresetTarget {
public:
    SettingTarget() : SettingPresetTarget("mine") {}
    bool LoadPreset(KXmlNode& node) override {
        ++loads;
        if (!node.HasAttribute(KXmlName("Setting"))) return false;
        setting = AttributeText(node, "Setting");
        return true;
    }
    int loads = 0;
};

class LoadCounter : public KEventReceiver {
public:
    int32_t Loaded(const KEventPayload& payload) {
        senders.push_back(payload.sender);
        return 0;
    }
    std::vector<void*> senders;
};

struct PresetEditor : ::testing::Test {
    PresetEditor() : user(rig) {
        manager.SetTarget(&target, KString("T"), rig.owner.get(), KString());
        KPresetManagerEditor::SetPresetWindowFactory(nullptr);
    }
    ~PresetEditor() override { KPresetManagerEditor::SetPresetWindowFactory(nullptr); }

    void Presets(const std::string& inner) {
        LoadQuoted(manager.PresetTree(), ("<Tpresets>" + inner + "</Tpresets>").c_str());
        manager.SaveXML();
    }
    KCaptionMenuItem* Item(const char* name, int nth = 0) {
        for (const auto& item : rig.owner->AttachedItems())
            if (item->name.ToUtf8() == name && nth-- == 0) return dynamic_cast<KCaptionMenuItem*>(item.get());
        return nullptr;
    }
    void Click(KCaptionMenuItem* item) {
        ASSERT_NE(item, nullptr);
        KControlEventArgs args{nullptr, rig.owner.get()};
        item->ActivateEvent.ExecuteImmediately(&args);
    }
    KPresetManagerEditor& Side() { return KPresetManagerEditor::Of(manager); }
    std::string ButtonText() { return Side().presetsButton->label.GetText().ToUtf8(); }

    OwnerWindowRig rig;
    ScriptedModals user;
    SettingTarget target;
    KPresetManager manager;
};

}  // namespace

TEST_F(PresetEditor, TheButtonBarKeepsItsOrderAndItsButtonsStepThroughThePresets) {
    Presets(
        "<preset name='a' Setting='1'/><Directory Name='d'><preset name='b' Setting='2'/></Directory>"
        "<Directory Name='Randomizer'><preset name='r1' Setting='r'/><preset name='r2' Setting='r'/></Directory>");
    manager.CreateRandomButton(rig.owner.get(), false, true);
    manager.CreateClipboardBar(rig.owner.get());
    manager.CreateButtonBar(rig.owner.get(), true, false, true, true);
    EXPECT_EQ(Side().buttons.size(), 3u);
    EXPECT_EQ(ButtonText(), "Presets");

    // The browsing list is a, d~b; the randomizer's folder is never reached.
    struct Step {
        const char* button;
        const char* setting;
        const char* shown;
    };
    for (const Step& s : {Step{"Next", "1", "a"}, Step{"Next", "2", "b"}, Step{"Next", "1", "a"},
                          Step{"Previous", "2", "b"}, Step{"Previous", "1", "a"}}) {
        Click(Item(s.button));
        EXPECT_EQ(target.setting, s.setting);
        EXPECT_EQ(ButtonText(), s.shown);
    }
    Click(Item("Random", 1));
    EXPECT_NE(target.setting, "r");
    // The randomizer's button merges and forgets the current preset.
    Click(Item("Random", 0));
    EXPECT_EQ(target.setting, "r");
    EXPECT_EQ(ButtonText(), "Presets");
    EXPECT_TRUE(user.boxes.empty());

    // The label always shows the presets icon; a preset's name never wraps.
    const auto wraps = [&] { return (Side().presetsButton->label.Data()->layoutFlags & 0x10) == 0; };
    EXPECT_EQ(Side().presetsButton->label.Data()->imageNumber, KPresetManagerEditor::kIconPresets);
    Click(Item("Next"));
    EXPECT_EQ(Side().presetsButton->label.Data()->imageNumber, KPresetManagerEditor::kIconPresets);
    EXPECT_FALSE(wraps());
    // An unbound manager disables the Presets item and the further bar items.
    const auto enabled = [](const KCaptionMenuItem* item) {
        return (item->itemFlags & KCaptionMenuItem::kEnabled) != 0;
    };
    EXPECT_TRUE(enabled(Side().presetsButton));
    manager.SetTarget(&target, KString(), rig.owner.get(), KString());
    Side().UpdatePresetsButton();
    EXPECT_FALSE(enabled(Side().presetsButton));
    for (const KCaptionMenuItem* item : Side().buttons) EXPECT_FALSE(enabled(item));
}

TEST_F(PresetEditor, TheCaptionBarShowsThePresetButtonsByTheirOrderKeys) {
    KStyle style;
    KControl window(nullptr, KString("w"));
    KCaptionElement element;
    element.Read(*styletest::Element("<normalcaption captionheight=\"20\"/>"), style, 1);
    window.SetCaptionType(kCaptionNormal);
    window.SetCaptionFlags(0);  // no standard buttons
    window.SetSize(600, 100);
    // Made in another order than they show.
    manager.CreateRandomButton(&window, false, true);
    manager.CreateClipboardBar(&window);
    manager.CreateButtonBar(&window, true, false, true, true);
    PrepareCaptionBar(style, &window, &element);
    KCaptionButtonBar* bar = KCaptionButtonBar::Find(&window);
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> row;
    for (KControl* c : bar->captionBar->Layouts().front()->Items())
        if (c != bar->captionBar->GetTextArea() && c->IsVisible()) row.push_back(c->GetName().ToUtf8());
    EXPECT_EQ(row, (std::vector<std::string>{"Presets", "Previous", "Next", "Random", "Copy", "Paste", "Random"}));
    // The Presets button shows the caption, then the current preset.
    auto* presets = dynamic_cast<KButton*>(FindCaptionButton(Side().presetsButton));
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->GetCaptionLabel().GetText().ToUtf8(), "Presets");
    Presets("<preset name='Warm' Setting='1'/>");
    manager.LoadNextPreset(1);
    EXPECT_EQ(presets->GetCaptionLabel().GetText().ToUtf8(), "Warm");
}

TEST_F(PresetEditor, TheBarTellsWhatEachItemDoesAndAuthoringAddsSaveAndCreate) {
    Presets("<preset name='a' Setting='1'/><preset name='Preset 1' Setting='2'/>");
    manager.CreateButtonBar(rig.owner.get(), true, false, true, true);
    struct Help {
        const char* item;
        const char* text;
    };
    for (const Help& h :
         {Help{"Presets",
               "<name><img icon=presets /> Presets</name> button displays a window where you can load and manage "
               "available presets. Hold <control>Ctrl</control> when clicking to load a random preset instead."},
          Help{"Previous", "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset."},
          Help{"Next", "<name><img icon=righttriangle> Right arrow</name> button loads the next preset."},
          Help{"Random", "<name><img icon=randomize> Randomize</name> button loads a random preset."}}) {
        ASSERT_NE(Item(h.item), nullptr) << h.item;
        EXPECT_EQ(Item(h.item)->help.ToUtf8(), h.text);
    }
    // Authoring is off unless a program turns it on.
    EXPECT_FALSE(PresetAuthoringEnabled);
    EXPECT_EQ(Item("Save"), nullptr);
    EXPECT_EQ(Item("Create"), nullptr);

    struct Authoring {
        Authoring() { PresetAuthoringEnabled = true; }
        ~Authoring() { PresetAuthoringEnabled = false; }
    } authoring;
    const auto count = [](KControl& owner, const char* name) {
        int n = 0;
        for (const auto& item : owner.AttachedItems()) n += item->name.ToUtf8() == name ? 1 : 0;
        return n;
    };
    {
        // Without the preset's name shown there is nothing to save over.
        KControl plain(rig.module->GetRoot(), KString("Plain"));
        manager.CreateButtonBar(&plain, false, false, true, true);
        EXPECT_EQ(count(plain, "Save") + count(plain, "Create"), 0);
    }
    KControl editor(rig.module->GetRoot(), KString("Authoring"));
    manager.CreateButtonBar(&editor, true, false, true, true);
    const auto find = [&](const char* name) -> KCaptionMenuItem* {
        for (const auto& item : editor.AttachedItems())
            if (item->name.ToUtf8() == name) return dynamic_cast<KCaptionMenuItem*>(item.get());
        return nullptr;
    };
    KCaptionMenuItem* save = find("Save");
    KCaptionMenuItem* create = find("Create");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(save->order, -96);
    EXPECT_EQ(create->order, -95);
    EXPECT_EQ(save->help.ToUtf8(), "<name><img icon=save> Save</name> button replaces the current preset.");
    EXPECT_TRUE(create->help.IsEmpty());
    EXPECT_EQ(save->label.Data()->imageNumber, 36);
    EXPECT_EQ(create->label.Data()->imageNumber, 12);

    // Nothing current: the user is told.
    Click(save);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].message.ToUtf8(), "No preset is selected.");
    // Save writes the present settings over the current preset, name kept;
    // Create adds one under a free name without asking.
    Click(Item("Next"));
    ASSERT_EQ(target.setting, "1");
    target.setting = "edited";
    Click(save);
    Click(create);
    EXPECT_EQ(user.boxes.size(), 1u);
    // As the file holds them.
    manager.ReloadXML();
    std::vector<std::string> stored;
    for (int32_t i = 0; i < 3; ++i) {
        KXmlNode preset;
        manager.CopyRootPreset(i, preset);
        stored.push_back(AttributeText(preset, "name") + "=" + AttributeText(preset, "Setting"));
    }
    EXPECT_EQ(stored, (std::vector<std::string>{"a=edited", "Preset 1=2", "Preset 2=edited"}));
}

TEST_F(PresetEditor, AnEditorThatGoesFirstLeavesAUsableManager) {
    Presets("<preset name='a' Setting='1'/>");
    {
        KControl editor(rig.module->GetRoot(), KString("Editor"));
        manager.CreateButtonBar(&editor, true, true, true, true);
        manager.CreateClipboardBar(&editor);
        EXPECT_NE(Side().presetsButton, nullptr);
    }
    EXPECT_EQ(Side().presetsButton, nullptr);
    EXPECT_TRUE(Side().buttons.empty());
    EXPECT_TRUE(manager.LoadNextPreset(1));
    EXPECT_EQ(target.setting, "1");
}

TEST_F(PresetEditor, TheMenuListsTheTopPresetsAndLoadsWithoutMakingThemCurrent) {
    std::string inner = "<Directory Name='f'><preset name='deep' Setting='deep'/></Directory>";
    for (int i = 0; i < 105; ++i)
        inner += "<preset name='p" + std::to_string(i) + "' Setting='" + std::to_string(i) + "'/>";
    Presets(inner);
    user.ChooseInMenu(3);
    EXPECT_EQ(manager.ShowPresetsMenu(rig.owner.get(), false), 0);
    EXPECT_EQ(target.setting, "3");
    EXPECT_EQ(manager.CurrentPreset().identifier.ToUtf8(), "");
    const std::vector<ScriptedModals::Row>& rows = user.menus.back();
    ASSERT_EQ(rows.size(), 102u);
    EXPECT_EQ(rows[0].markup.ToUtf8(), "p0");
    EXPECT_EQ(rows[99].value, 99);
    EXPECT_EQ(rows[100].value, 100000);
    EXPECT_EQ(rows[101].value, 100001);

    struct Choice {
        int64_t value;
        bool withEdit;
        int32_t result;
    };
    for (const Choice& c :
         {Choice{100001, false, 1}, Choice{100002, true, 255}, Choice{ScriptedModals::kEscape, true, 0}}) {
        user.ChooseInMenu(c.value);
        EXPECT_EQ(manager.ShowPresetsMenu(rig.owner.get(), c.withEdit), c.result) << c.value;
        EXPECT_EQ(user.menus.back().size(), c.withEdit ? 103u : 102u);
    }
}

TEST_F(PresetEditor, AddAsksTheNameOverTheEditorAndACancelSavesNothing) {
    Presets("<preset name='old' Setting='1'/>");
    user.ChooseInMenu(100000);
    user.AnswerBox(ScriptedModals::Press(2));
    EXPECT_EQ(manager.ShowPresetsMenu(rig.owner.get(), false), 0);
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].title, "Enter the name of the new preset");

    target.setting = "new";
    user.ChooseInMenu(100000);
    user.AnswerBox(ScriptedModals::Type(KString("Mine")));
    EXPECT_EQ(manager.ShowPresetsMenu(rig.owner.get(), false), 0);
    // A second instance reads the file: the old preset and the named one.
    SettingTarget other;
    KPresetManager reader;
    reader.SetTarget(&other, KString("T"));
    reader.LoadXML();
    std::vector<std::string> names;
    for (KXmlNode* p = reader.PresetTree().GetFirstChild(); p != nullptr; p = p->GetNextSibling())
        names.push_back(AttributeText(*p, "name"));
    EXPECT_EQ(names, (std::vector<std::string>{"old", "Mine"}));
    ASSERT_TRUE(reader.LoadNextPreset(1));
    ASSERT_TRUE(reader.LoadNextPreset(1));
    EXPECT_EQ(other.setting, "new");
}

TEST_F(PresetEditor, AnAddThatCannotBeSavedIsShownAndLeavesNoPresetBehind) {
    Presets("<preset name='old' Setting='1'/>");
    manager.CreateButtonBar(rig.owner.get(), true, true, false, false);
    // Another instance left a cut file: the tree keeps its presets, and a
    // save would replace them, so it is refused.
    const std::string cut = "<Tpresets><preset name='a'";
    rig.home.Write(manager.GetPresetFilePath(false).ToUtf8(), cut);
    user.ChooseInMenu(100000);
    user.AnswerBox(ScriptedModals::Type(KString("Mine")));
    Click(Item("Presets"));
    ASSERT_EQ(user.boxes.size(), 2u);
    EXPECT_EQ(user.boxes[0].title, "Enter the name of the new preset");
    EXPECT_EQ(user.boxes[1].title, "Error");
    EXPECT_EQ(user.boxes[1].message.ToUtf8(),
              "The preset file could not be read and is not overwritten: " + manager.GetPresetFilePath(false).ToUtf8());
    EXPECT_EQ(rig.home.Read(manager.GetPresetFilePath(false).ToUtf8()), cut);
    ASSERT_EQ(manager.PresetTree().GetChildCount(), 1);
    EXPECT_EQ(AttributeText(*manager.PresetTree().GetFirstChild(), "name"), "old");
}

TEST_F(PresetEditor, ThePresetsButtonOpensAndClosesTheWindowAndCtrlLoadsARandomPreset) {
    Presets("<preset name='a' Setting='1'/><preset name='b' Setting='2'/>");
    manager.CreateButtonBar(rig.owner.get(), true, false, false, false);
    // Without a factory of its own the manager opens the preset management window.
    Click(Item("Presets"));
    rig.Pump();
    ASSERT_NE(Side().presetWindow, nullptr);
    EXPECT_EQ(Side().presetWindow->GetName().ToUtf8(), "Presets_T");
    EXPECT_TRUE(user.boxes.empty());
    Side().presetWindow.reset();
    // A factory that makes none says so.
    KPresetManagerEditor::SetPresetWindowFactory(
        [](KPresetManager&, KControl*) { return std::unique_ptr<KControl>(); });
    Click(Item("Presets"));
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].message.ToUtf8(), "Preset window is not implemented.");

    int made = 0;
    KPresetManagerEditor::SetPresetWindowFactory([&](KPresetManager&, KControl*) {
        ++made;
        auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("PresetWindow"));
        window->CreateWindow(nullptr, KString("Presets"), true, KPoint{10, 10}, KSize{120, 80}, false);
        window->SetMinimalClientSize(KSize{120, 80});
        return window;
    });
    for (int click = 0; click < 3; ++click) {
        Click(Item("Presets"));
        rig.Pump();
        EXPECT_EQ(Side().presetWindow != nullptr, click != 1) << click;
    }
    EXPECT_EQ(made, 2);
    // Stepping to a preset closes the window, which would show a stale one.
    EXPECT_TRUE(manager.LoadNextPreset(1));
    EXPECT_EQ(Side().presetWindow, nullptr);

    rig.backend.SetKeyDown(platform::native::VK_CONTROL, true);
    target.loads = 0;
    Click(Item("Presets"));
    rig.backend.SetKeyDown(platform::native::VK_CONTROL, false);
    EXPECT_EQ(target.loads, 1);
    EXPECT_EQ(Side().presetWindow, nullptr);
    EXPECT_EQ(made, 2);
}

TEST_F(PresetEditor, TheClipboardCarriesTheSettingsPlainOrCompressedAndRefusesOtherTexts) {
    LoadCounter counter;
    SettingTarget pasted;
    KPresetManager other;
    other.SetTarget(&pasted, KString("U"), rig.owner.get(), KString());
    other.OnPresetLoaded.AddHandler(&counter, &LoadCounter::Loaded);
    for (const bool alt : {false, true}) {
        target.setting = alt ? "compressed" : "plain";
        rig.backend.SetKeyDown(platform::native::VK_MENU, alt);
        ASSERT_TRUE(manager.ClipboardCopy(rig.owner.get()));
        rig.backend.SetKeyDown(platform::native::VK_MENU, false);
        const std::string text = KClipboard::GetText().ToUtf8();
        EXPECT_EQ(text.substr(0, 1), alt ? "$" : "<") << text;
        // Settings of another type go to the target all the same.
        ASSERT_TRUE(other.ClipboardPaste(rig.owner.get()));
        EXPECT_EQ(pasted.setting, target.setting);
    }
    EXPECT_EQ(counter.senders, (std::vector<void*>{rig.owner.get(), rig.owner.get()}));

    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<a>";
    // 80 MiB of zeros behind a few hundred bytes, in the clipboard's packed form.
    const std::vector<uint8_t> bomb = testsupport::ZlibZeroBomb({'<', 'T', '>'}, 80);
    std::string packed(static_cast<size_t>(bomb.size() * 4 / 3 + 8), '\0');
    packed.resize(static_cast<size_t>(EncodeBase64(bomb.data(), static_cast<int64_t>(bomb.size()), packed.data())));
    for (const std::string& text :
         {std::string("just some words"), std::string("$AAAA"), deep, std::string("<T Other='1'/>"), "$" + packed}) {
        KClipboard::SetText(KString::FromUtf8(text));
        EXPECT_FALSE(other.ClipboardPaste(rig.owner.get())) << text.substr(0, 20);
        EXPECT_EQ(pasted.setting, "compressed");
    }
    EXPECT_EQ(counter.senders.size(), 2u);
    EXPECT_TRUE(user.boxes.empty());
    // Neither side touched a preset file or the current preset.
    EXPECT_FALSE(std::filesystem::exists(manager.GetPresetFilePath(false).ToUtf8()));
    EXPECT_EQ(manager.CurrentPreset().identifier.ToUtf8(), "");
}

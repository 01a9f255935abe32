// The preset window headless over a temporary data home with a scripted
// user: its two forms, the folder tree and its captions, every operation
// saving the preset file (read back by a second manager), the error path
// that reloads and rebuilds, export and import, backup and restore, the
// exchange buttons, and its picture.
#include "gui/presets/browser/KPresetWindow.h"

#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/files/KFileSelectionWindow.h"
#include "gui/controls/standard/KButton.h"
#include "gui/presets/KPresetManagerEditor.h"
#include "gui/style/elements/KCaptionButtonBar.h"
#include "support/ControlTreePicture.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"
#include "support/PaintedClicks.h"
#include "support/PictureCompare.h"
#include "support/ScriptedModals.h"
#include "support/SettingPresetTarget.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using xmltest::LoadQuoted;

namespace {

class WindowTarget : public testsupport::SettingPresetTarget {
public:
    WindowTarget() : SettingPresetTarget("mine") {}
    bool LoadPreset(KXmlNode& node) override {
        KString text;
        node.GetAttributeText(text, KXmlName(KString("Setting")), KString());
        setting = text.ToUtf8();
        return true;
    }
};

std::string Names(KPresetWindow& window) {
    std::string names;
    for (int32_t i = 0; i < window.List()->GetCount(); ++i)
        names += (i ? "," : "") + window.List()->Row(i)->GetLabel().GetText().ToUtf8();
    return names;
}

struct PresetWindow : ::testing::Test {
    PresetWindow() : user(rig) {
        manager.SetTarget(&target, KString("T"), rig.owner.get(), KString());
        vendor = KDataFolders::GetDataPath_User(KString(), false).ToUtf8();
    }
    void Presets(const std::string& inner) {
        LoadQuoted(manager.PresetTree(), ("<Tpresets>" + inner + "</Tpresets>").c_str());
        manager.SaveXML();
    }
    KPresetWindow& Open() {
        window = std::make_unique<KPresetWindow>(manager, rig.owner.get());
        window->SetPresetFilesFolder(KString::FromUtf8(vendor));
        window->SetSize(600, 400);
        window->ShowWindow();
        rig.Pump();
        return *window;
    }
    // The preset file as another instance reads it, compact presets unpacked
    // to their names.
    std::string Saved() {
        KPresetManager reader;
        WindowTarget other;
        reader.SetTarget(&other, KString("T"));
        reader.LoadXML();
        std::string out;
        Describe(reader.PresetTree(), out);
        return out;
    }
    static void Describe(KXmlNode& node, std::string& out) {
        for (KXmlNode* c = node.GetFirstChild(); c; c = c->GetNextSibling()) {
            KString name;
            if (c->GetName() == "Directory") {
                c->GetAttributeText(name, KXmlName(KString("Name")), KString());
                out += "[" + name.ToUtf8() + ":";
                Describe(*c, out);
                out += "]";
            } else {
                c->GetAttributeText(name, KXmlName(KString("name")), KString("-"));
                out += name.ToUtf8();
                if (c->HasAttribute(KXmlName(KString("Favourite")))) out += "*";
                KString info;
                c->GetAttributeText(info, KXmlName(KString("info")), KString());
                if (!info.IsEmpty()) out += "(" + info.ToUtf8() + ")";
                out += " ";
            }
        }
    }
    // A file beside the vendor folder.
    std::string Outside(const char* name) { return (std::filesystem::canonical(vendor).parent_path() / name).string(); }
    void SelectRow(int32_t row) { window->List()->SetCurrentRow(row, false); }
    void SelectFolder(const char* name) {
        KPresetFolderNode* found = nullptr;
        std::function<void(KPresetFolderNode*)> find = [&](KPresetFolderNode* n) {
            if (n->folderName.ToUtf8() == name) found = n;
            for (int32_t i = 0; i < n->ChildCount(); ++i) find(n->ChildFolder(i));
        };
        find(window->RootFolder());
        ASSERT_NE(found, nullptr) << name;
        window->Tree()->SetSelectedNode(found, false);
        window->RefillPresetList();
    }
    bool HasItem(KControl* control, const char* name) {
        for (const auto& item : control->AttachedItems())
            if (item->name.ToUtf8() == name) return true;
        return false;
    }
    // A file window answered with a file in a folder.
    ScriptedModals::BoxAction ChooseFile(const std::string& path, const std::string& info = "") {
        return [this, path, info](KControl& box) {
            // What the window queued on showing runs first.
            rig.Pump();
            auto* files = dynamic_cast<KFileSelectionWindow*>(&box);
            ASSERT_NE(files, nullptr);
            const std::filesystem::path p(path);
            files->GoToPath(KString::FromUtf8(p.parent_path().string()), false);
            files->SetFileName(KString::FromUtf8(p.filename().string()), false);
            // The open window's list shows the names without the filter's extension.
            if (files->GetFileName().IsEmpty()) files->SetFileName(KString::FromUtf8(p.stem().string()), false);
            if (!info.empty())
                dynamic_cast<KEditControl*>(files->GetCustomPanel()->GetClientControl())
                    ->SetText(KString::FromUtf8(info));
            EXPECT_EQ(files->GetFilePath().ToUtf8(), path);
            files->OnOk(KMouseEventArgs{nullptr, files, nullptr, KPoint{}});
        };
    }
    // A text dialog answered with Ok, its text recorded.
    ScriptedModals::BoxAction Read() {
        return [this](KControl& box) {
            if (auto* dialog = dynamic_cast<KDialogWindow*>(&box))
                shown.push_back(dialog->GetEditor()->GetText().ToUtf8());
            box.EndModal(1);
        };
    }

    FontTestHome home;
    OwnerWindowRig rig;
    ScriptedModals user;
    WindowTarget target;
    KPresetManager manager;
    std::unique_ptr<KPresetWindow> window;
    std::string vendor;
    std::vector<std::string> shown;
};

}  // namespace

TEST_F(PresetWindow, NamesDecideTheFormAndTwentyFoldersOpenItAutomatically) {
    std::string nineteen;
    for (int i = 0; i < 19; ++i) nineteen += "<Directory Name='f" + std::to_string(i) + "'/>";
    struct Case {
        std::string presets;
        bool named;
        bool autoOpen;
    };
    const Case cases[] = {
        {"<Directory Name='d'/>", false, false},
        {"<Directory Name='d'><preset Setting='1'/></Directory><preset name='later'/>", false, false},
        {"<preset name='a'/>" + nineteen, true, false},
        {"<preset name='a'/><Directory Name='x'/>" + nineteen, true, true},
    };
    for (const Case& c : cases) {
        Presets(c.presets);
        KPresetWindow& w = Open();
        EXPECT_EQ(w.IsNamed(), c.named) << c.presets;
        EXPECT_EQ(w.SearchField() != nullptr, c.named);
        EXPECT_EQ(w.InfoField() != nullptr, c.named);
        EXPECT_EQ(w.renameButton != nullptr, c.named);
        EXPECT_EQ(HasItem(w.List(), "Favourite"), c.named);
        EXPECT_EQ(HasItem(w.List(), "Sort"), c.named);
        EXPECT_TRUE(HasItem(w.List(), "RandomPreset"));
        EXPECT_EQ(w.autoOpen != 0, c.autoOpen) << c.presets;
        if (c.autoOpen) {
            for (int32_t i = 0; i < w.RootFolder()->ChildCount(); ++i)
                EXPECT_EQ(w.RootFolder()->ChildFolder(i)->flags & KTreeNode::kOpen, 0);
        }
    }
}

TEST_F(PresetWindow, TheTreeSortsFoldersHidesTheRandomizerAndCountsPresets) {
    Presets(
        "<preset name='p'/><Directory Name='Beta'><preset name='b'/></Directory><Directory Name='alpha'/>"
        "<Directory Name='Alpha'/><Directory Name='Randomizer'><preset name='r'/></Directory>"
        "<Directory Name='x'><Directory Name='randomizer multi'/></Directory>");
    KPresetWindow& w = Open();
    KPresetFolderNode* root = w.RootFolder();
    std::vector<std::string> names;
    for (int32_t i = 0; i < root->ChildCount(); ++i) names.push_back(root->ChildFolder(i)->folderName.ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Alpha", "Beta", "x"}));
    EXPECT_EQ(root->ChildFolder(3)->ChildCount(), 0);
    EXPECT_EQ(root->captionMarkup.ToUtf8(), "<p singleline=1>Root <alpha value=120><i>(2)");
    w.SearchField()->SetText(KString("b"));
    w.RefillPresetList();
    EXPECT_EQ(root->captionMarkup.ToUtf8(), "<p singleline=1>Root <alpha value=120><i>(1 of 2)");
    EXPECT_EQ(Names(w), "b");
    w.OnClearSearch();
    EXPECT_EQ(Names(w), "p");
}

TEST_F(PresetWindow, EveryListOperationSavesTheFile) {
    Presets(
        "<preset name='Pad' Setting='1'/><preset name='pad' Setting='2'/><preset name='Lead' Setting='3'/>"
        "<Directory Name='Keep'/>");
    KPresetWindow& w = Open();
    // The clashing name was made unique and saved.
    EXPECT_EQ(Names(w), "Pad,pad A,Lead");
    EXPECT_EQ(Saved(), "Pad pad A Lead [Keep:]");

    // Stepping wraps and loads; the loaded preset is the manager's current one.
    w.OnNextPreset();
    EXPECT_EQ(target.setting, "1");
    w.OnPreviousPreset();
    EXPECT_EQ(target.setting, "3");
    EXPECT_EQ(manager.CurrentPreset().name.ToUtf8(), "Lead");
    w.OnNextPreset();
    EXPECT_EQ(target.setting, "1");

    w.OnFavourite();
    EXPECT_EQ(Saved(), "Pad* pad A Lead [Keep:]");
    SelectRow(1);
    user.AnswerBox(ScriptedModals::Type(KString("Bass")));
    w.OnRenamePreset();
    EXPECT_EQ(Saved(), "Pad* Bass Lead [Keep:]");
    user.AnswerBox(ScriptedModals::Type(KString("deep")));
    w.OnEditInfo();
    EXPECT_EQ(Saved(), "Pad* Bass(deep) Lead [Keep:]");
    EXPECT_EQ(w.InfoField()->GetText().ToUtf8(), "deep");
    SelectRow(2);
    user.AnswerBox(ScriptedModals::Press(4));
    w.OnDeletePreset();
    EXPECT_EQ(Saved(), "Pad* Bass(deep) Lead [Keep:]");
    user.AnswerBox(ScriptedModals::Press(3));
    w.OnDeletePreset();
    EXPECT_EQ(Saved(), "Pad* Bass(deep) [Keep:]");
    EXPECT_EQ(user.boxes.back().message.ToUtf8(),
              "Are you sure you want to delete the selected preset <cred>Lead</cred> ?");
    // Replace keeps the name, the information and the mark; the settings are new.
    SelectRow(0);
    target.setting = "new";
    user.AnswerBox(ScriptedModals::Press(3));
    w.OnReplacePreset();
    EXPECT_EQ(Saved(), "Pad* Bass(deep) [Keep:]");
    target.setting = "";
    window.reset();
    // The new window selects the manager's current preset.
    KPresetWindow& again = Open();
    again.LoadSelectedPreset();
    EXPECT_EQ(target.setting, "new");

    // Add asks for the name, proposing the selected preset's, saves and
    // makes the new preset current.
    target.setting = "added";
    user.AnswerBox(Read());
    again.OnAddPreset();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Pad");
    EXPECT_EQ(user.boxes.back().title, "Enter the name of the new preset");
    EXPECT_EQ(Saved(), "Pad* Bass(deep) [Keep:]Pad ");
    EXPECT_EQ(manager.CurrentPreset().name.ToUtf8(), "Pad");

    // A drop moves the selected preset into the folder.
    window.reset();
    KPresetWindow& third = Open();
    SelectRow(1);
    ASSERT_EQ(third.RootFolder()->ChildCount(), 1);
    EXPECT_TRUE(third.MovePresetToFolder(third.RootFolder()->ChildFolder(0)));
    EXPECT_EQ(Saved(), "Pad* [Keep:Bass(deep) ]Pad A ");
}

TEST_F(PresetWindow, RenamingACompactPresetRenamesItsPackedFormToo) {
    Presets("<preset name='Old' info='i' Setting='7' Favourite='1'/>");
    KPresetWindow& w = Open();
    SelectRow(0);
    user.AnswerBox(ScriptedModals::Type(KString("New")));
    w.OnRenamePreset();
    EXPECT_EQ(Saved(), "New*(i) ");
    KPresetManager reader;
    WindowTarget other;
    reader.SetTarget(&other, KString("T"));
    reader.LoadXML();
    KXmlNode full;
    KPresetManager::DecompressPreset(*reader.PresetTree().GetFirstChild(), full);
    KXmlNode holder;
    holder.AddSubItem(KString("preset"))->Assign(full);
    std::string inner;
    Describe(holder, inner);
    EXPECT_EQ(inner, "New*(i) ");
    reader.LoadPresetNode(*reader.PresetTree().GetFirstChild());
    EXPECT_EQ(other.setting, "7");
}

TEST_F(PresetWindow, DroppingOnAFolderRowMovesTheSelectedPreset) {
    Presets("<preset name='a'/><preset name='b'/><Directory Name='Into'/>");
    KPresetWindow& w = Open();
    KPresetTreeControl* tree = w.Tree();
    ASSERT_GT(tree->GetRowHeight(), 0);
    ASSERT_EQ(tree->GetRowCount(), 2);
    auto rowPoint = [&](int32_t row) {
        return KPoint{tree->GetClientRect().left + 20, tree->GetClientRect().top + row * tree->GetRowHeight() + 1};
    };
    SelectRow(0);
    EXPECT_FALSE(tree->CanAcceptDrop(nullptr, KString("file"), rowPoint(1)));
    EXPECT_EQ(w.CurrentFolder(), w.RootFolder());
    EXPECT_FALSE(tree->CanAcceptDrop(nullptr, KString("preset"), rowPoint(2)));
    EXPECT_FALSE(tree->AcceptDrop(nullptr, KString("preset"), rowPoint(2)));
    EXPECT_EQ(Saved(), "a b [Into:]");
    // Hovering highlights the row without listing it.
    EXPECT_TRUE(tree->CanAcceptDrop(nullptr, KString("PRESET"), rowPoint(1)));
    EXPECT_EQ(w.CurrentFolder()->folderName.ToUtf8(), "Into");
    EXPECT_EQ(Names(w), "a,b");
    EXPECT_TRUE(tree->AcceptDrop(nullptr, KString("preset"), rowPoint(1)));
    EXPECT_EQ(Saved(), "b [Into:a ]");
    // The end of the drag shows the listed folder again.
    w.List()->OnDragDropFinished(tree, KString("preset"), rowPoint(1), true);
    EXPECT_EQ(w.CurrentFolder(), w.RootFolder());
    EXPECT_EQ(Names(w), "b");
}

TEST_F(PresetWindow, FolderOperationsSaveAndDeletingMovesTheSelectionFirst) {
    Presets("<preset name='a'/><Directory Name='Old'><preset name='b'/><Directory Name='Sub'/></Directory>");
    KPresetWindow& w = Open();
    SelectFolder("Old");
    user.AnswerBox([](KControl& box) { box.EndModal(1); });
    w.CreatePresetFolder();
    EXPECT_EQ(Saved(), "a [Old:b [Sub:][New folder :]]");
    EXPECT_EQ(w.CurrentFolder()->folderName.ToUtf8(), "New folder ");
    user.AnswerBox(ScriptedModals::Type(KString("Fresh")));
    w.RenamePresetFolder();
    EXPECT_EQ(Saved(), "a [Old:b [Sub:][Fresh:]]");
    SelectFolder("Old");
    user.AnswerBox(ScriptedModals::Press(3));
    w.DeletePresetFolder();
    EXPECT_EQ(Saved(), "a ");
    EXPECT_EQ(w.CurrentFolder(), w.RootFolder());
    EXPECT_EQ(w.RootFolder()->ChildCount(), 0);
    EXPECT_EQ(Names(w), "a");
    // The root is never deleted.
    w.DeletePresetFolder();
    EXPECT_EQ(Saved(), "a ");
}

TEST_F(PresetWindow, AFailedSaveShowsTheErrorReloadsAndRebuilds) {
    Presets("<preset name='a'/><Directory Name='d'/>");
    KPresetWindow& w = Open();
    SelectFolder("d");
    // The file's place is taken by a folder: the save cannot replace it.
    const std::string file = manager.GetPresetFilePath(false).ToUtf8();
    KXmlNode kept;
    kept.LoadFile(KString::FromUtf8(file));
    std::filesystem::remove(file);
    std::filesystem::create_directories(file + "/blocked");
    SelectFolder("");
    SelectRow(0);
    w.OnFavourite();
    ASSERT_FALSE(user.boxes.empty());
    EXPECT_EQ(user.boxes.back().title, "Error");
    // Rebuilt from the tree the reload left: the root is current, no mark.
    EXPECT_EQ(w.CurrentFolder(), w.RootFolder());
    EXPECT_EQ(w.RootFolder()->ChildCount(), 1);
    EXPECT_EQ(Names(w), "a");
}

TEST_F(PresetWindow, ExportThenImportAddsOrReplacesWithTheInfoPrefix) {
    Presets(
        "<preset name='top'/><Directory Name='Pads'><preset name='p' info='soft'/></Directory>"
        "<Directory Name='Into'><preset name='q'/></Directory>");
    KPresetWindow& w = Open();
    const std::string bundle = Outside("pads.kpresets");
    SelectFolder("Pads");
    user.AnswerBox(ChooseFile(bundle));
    w.ExportPresetFolder();
    ASSERT_TRUE(std::filesystem::exists(bundle));

    SelectFolder("Into");
    user.AnswerBox(ChooseFile(bundle, "From Ann. "));
    user.AnswerBox(ScriptedModals::Press(1));  // Add
    user.AnswerBox(ScriptedModals::Press(1));  // the count
    w.ImportPresetFolder();
    EXPECT_EQ(user.boxes.back().message.ToUtf8(), "1 new presets have been added.");
    EXPECT_EQ(Saved(), "top [Pads:p(soft) ][Into:q p(From Ann. soft) ]");

    SelectFolder("Into");
    user.AnswerBox(ChooseFile(bundle));
    user.AnswerBox(ScriptedModals::Press(2));  // Replace
    user.AnswerBox(ScriptedModals::Press(1));
    w.ImportPresetFolder();
    EXPECT_EQ(user.boxes.back().message.ToUtf8(), "The contents have been replaced with 1 new presets.");
    EXPECT_EQ(Saved(), "top [Pads:p(soft) ][Into:p(soft) ]");
}

TEST_F(PresetWindow, BackupThenRestoreReportsAndKeepsSafetyCopies) {
    Presets("<preset name='a'/>");
    std::filesystem::create_directories(vendor + "/Other");
    std::ofstream(vendor + "/Other/U.presets") << "<Upresets><preset name=\"u\"/></Upresets>";
    KPresetWindow& w = Open();
    const std::string backup = Outside("all.presetbackup");
    user.AnswerBox(ChooseFile(backup));
    user.AnswerBox(Read());
    w.BackupAllPresets();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Backup has been successful, processed 2 preset files:\n\nOther/U.presets, T.presets");

    // Answering No changes nothing.
    user.AnswerBox(ChooseFile(backup));
    user.AnswerBox(ScriptedModals::Press(4));
    w.RestoreAllPresets();
    EXPECT_FALSE(std::filesystem::exists(vendor + "/PRESETBACKUP"));

    manager.PresetTree().GetFirstChild()->Delete();
    manager.SaveXML();
    user.AnswerBox(ChooseFile(backup));
    user.AnswerBox(ScriptedModals::Press(3));
    user.AnswerBox(Read());
    w.RestoreAllPresets();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Restore has been successful, processed 2 preset files:\n\nOther/U.presets, T.presets");
    EXPECT_TRUE(std::filesystem::exists(vendor + "/PRESETBACKUP/T.presets"));
    EXPECT_TRUE(std::filesystem::exists(vendor + "/PRESETBACKUP/Other/U.presets"));
    // The window shows the restored file.
    EXPECT_EQ(Names(w), "a");
}

TEST_F(PresetWindow, TheExchangeButtonsSendNothingAndSayWhy) {
    Presets("<preset name='a'/>");
    KPresetWindow& w = Open();
    w.OnSubmitPreset();
    EXPECT_TRUE(user.boxes.empty());
    SelectRow(0);
    w.OnSubmitPreset();
    w.OnDownloadPresets();
    ASSERT_EQ(user.boxes.size(), 2u);
    for (const auto& box : user.boxes) EXPECT_EQ(box.message.ToUtf8(), "Online preset exchange is not available.");
    EXPECT_EQ(w.CurrentFolder(), w.RootFolder());
}

TEST_F(PresetWindow, ThePicture) {
    Presets(
        "<preset name='Warm pad' info='soft'/><preset name='Bass' Favourite='1'/>"
        "<Directory Name='Leads'><preset name='Saw'/></Directory><Directory Name='Drums'/>");
    // At the size it opens at, painted by its own paint pass.
    window = std::make_unique<KPresetWindow>(manager, rig.owner.get());
    KPresetWindow& w = *window;
    w.ShowWindow();
    rig.Pump();
    SelectRow(1);
    w.ShowPresetInfo();
    vexholt_test::ExpectMatchesPicture(testsupport::PaintedWindowPicture(rig, w), "preset_management_window");
}

// Opened as the editor's Presets button opens it (no size of the test's),
// the window is as large as its controls need: each shows whole and answers
// a click at its painted centre. Its Add asks for the name and the
// information of the new preset.
TEST_F(PresetWindow, OpenedAsTheEditorOpensItEveryControlShowsAndAddAsksForNameAndInformation) {
    Presets("<preset name='Warm pad' info='soft'/><Directory Name='Leads'><preset name='Saw'/></Directory>");
    manager.ShowPresetWindow(rig.owner.get(), false);
    rig.Pump();
    auto* opened = dynamic_cast<KPresetWindow*>(KPresetManagerEditor::Of(manager).presetWindow.get());
    ASSERT_NE(opened, nullptr);
    EXPECT_GE(opened->GetWidth(), opened->GetMinimalWidth());
    EXPECT_GE(opened->GetHeight(), opened->GetMinimalHeight());
    // The buttons of the window and its rows, and of the window's caption
    // (the lists' small captions have no band in this style to show theirs).
    const std::vector<KControl*> buttons = testsupport::ControlsOf(*opened, [&](KControl& c) {
        const KControl* bar = c.GetParent();
        const bool inSmallCaption = bar != nullptr && bar->IsOverlay() && bar->GetParent() != opened;
        return dynamic_cast<KButton*>(&c) != nullptr && c.IsVisible() && !inSmallCaption;
    });
    ASSERT_GE(buttons.size(), 17u);
    for (KControl* button : buttons) {
        const std::string name = dynamic_cast<KButton*>(button)->GetCaptionLabel().GetText().ToUtf8();
        EXPECT_EQ(button->GetVisibleRect(), (KRect{0, 0, button->GetWidth() - 1, button->GetHeight() - 1}))
            << name << " is cut off in a window of " << opened->GetWidth() << "x" << opened->GetHeight();
    }
    KButton* add = nullptr;
    for (KControl* button : buttons)
        if (button->GetName() == KString("add") && button->GetParent() == opened->List())
            add = dynamic_cast<KButton*>(button);
    ASSERT_NE(add, nullptr);
    const KRect painted = testsupport::PaintedRect(rig, *add);
    ASSERT_FALSE(painted.IsEmpty());
    target.setting = "added";
    std::string proposed;
    user.AnswerBox([&](KControl& box) {
        auto* dialog = dynamic_cast<KDialogWindow*>(&box);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetInfoEditor(), nullptr);
        proposed = dialog->GetEditor()->GetText().ToUtf8();
        dialog->GetEditor()->SetText(KString("Glass"));
        dialog->GetInfoEditor()->SetText(KString("bright"));
        box.EndModal(1);
    });
    testsupport::ClickAt(rig, *opened, testsupport::CentreOf(painted));
    ASSERT_FALSE(user.boxes.empty()) << "Add asked nothing";
    EXPECT_EQ(user.boxes.back().title, "Enter the name of the new preset");
    EXPECT_EQ(proposed, "Preset 2");
    EXPECT_EQ(Saved(), "Warm pad(soft) [Leads:Saw ]Glass(bright) ");
    EXPECT_EQ(manager.CurrentPreset().name.ToUtf8(), "Glass");
}

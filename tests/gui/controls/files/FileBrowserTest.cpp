// The file list, the file selector and the file and directory selection
// windows over temporary folders, with scripted boxes and menus.
#include "core/math/KSharedRandom.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/entries/KMenuItem.h"
#include "gui/controls/files/KDirectorySelectionWindow.h"
#include "gui/controls/files/KFileListBox.h"
#include "gui/controls/files/KFileSelectionWindow.h"
#include "gui/controls/files/KFileSelector.h"
#include "gui/controls/files/KSystemFileDialog.h"
#include "gui/controls/lists/trees/KDirectoryTree.h"
#include "gui/controls/standard/KButton.h"
#include "io/files/filters/KFileFilter.h"
#include "io/xml/KXmlNode.h"
#include "support/OwnerWindowRig.h"
#include "support/ScriptedModals.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Shown(const KFileListBox& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetCount(); ++i) texts.push_back(list.Rows().Row(i)->GetDisplayText().ToUtf8());
    return texts;
}

struct BrowserRig : OwnerWindowRig {
    BrowserRig() : user(*this) {}
    void Files(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            fs::create_directories(fs::path(folder.Path(name)).parent_path());
            folder.WriteFile(name, "x");
        }
    }
    static KMouseEventArgs From(KControl* source) { return KMouseEventArgs{nullptr, source, nullptr, KPoint{0, 0}}; }
    TempFolder folder;
    ScriptedModals user;
};

KButton* FindButton(KControl* parent, const char* name) {
    for (int32_t i = 0; i < parent->ChildCount(); ++i) {
        if (auto* button = dynamic_cast<KButton*>(parent->Child(i));
            button && button->GetName() == KString::FromLatin1(name))
            return button;
        if (KButton* below = FindButton(parent->Child(i), name)) return below;
    }
    return nullptr;
}

}  // namespace

TEST(KFileListBox, OneExtensionInAllHidesItAndRenamesAppendIt) {
    BrowserRig rig;
    rig.Files({"kick.wav", "kick9.wav", "kick10.wav", "notes.txt"});
    fs::create_directories(rig.folder.Path("Sub"));
    KFileFilterList wav;
    wav.Add(KString("Wave"), KString("wav"));
    auto* list = new KFileListBox(rig.owner.get(), KString("FileList"), true, false);
    list->SetDirectory(rig.folder.K(), &wav);
    EXPECT_EQ(Shown(*list), (std::vector<std::string>{"kick", "kick9", "kick10", "Sub"}));

    list->SetCurrentRow(list->FindName(KString("kick.wav")), false);
    for (const char* typed : {"snare", "snare.wav"}) {
        rig.user.AnswerBox(ScriptedModals::Type(KString::FromLatin1(typed)));
        list->OnRenameFile(BrowserRig::From(list));
    }
    EXPECT_TRUE(fs::exists(rig.folder.Path("snare.wav.wav")));
    EXPECT_EQ(rig.user.boxes.at(0).title, "Rename file \"kick\" to");
    ASSERT_NE(list->GetCurrentEntry(), nullptr);
    EXPECT_EQ(list->GetCurrentEntry()->GetName(), KString("snare.wav.wav"));

    // Two extensions: names as they are, answers taken as typed.
    KFileFilterList two;
    two.Add(KString("Audio files"), KString("wav;txt"));
    list->SetDirectory(rig.folder.K(), &two);
    EXPECT_EQ(Shown(*list), (std::vector<std::string>{"kick9.wav", "kick10.wav", "notes.txt", "snare.wav.wav", "Sub"}));
    // A filter without extensions shows every file.
    KFileFilterList all;
    all.Add(KString("All"), KString());
    list->SetDirectory(rig.folder.K(), &all);
    EXPECT_EQ(list->GetCount(), 5);
}

TEST(KFileListBox, DeletingAsksAndWithoutAnEntryFailsAloud) {
    BrowserRig rig;
    rig.Files({"a.wav"});
    auto* list = new KFileListBox(rig.owner.get(), KString("FileList"), false, false);
    list->SetDirectory(rig.folder.K(), nullptr);
    rig.user.AnswerBox(ScriptedModals::Press(3));
    list->OnDeleteFile(BrowserRig::From(list));
    ASSERT_EQ(rig.user.boxes.size(), 2u);
    EXPECT_EQ(rig.user.boxes[0].message,
              KString("Are you sure you want to delete directory<p><p singleline=1><cred></cred><p><p>and all "
                      "subdirectories?"));
    EXPECT_EQ(rig.user.boxes[1].title, "Error");
    list->SetCurrentRow(0, false);
    rig.user.AnswerBox(ScriptedModals::Press(3));
    list->OnDeleteFile(BrowserRig::From(list));
    EXPECT_FALSE(fs::exists(rig.folder.Path("a.wav")));
    EXPECT_EQ(list->GetCount(), 0);
}

TEST(KFileSelector, StepsClampAndRandomPicksAValidEntryForEveryDraw) {
    BrowserRig rig;
    rig.Files({"a.wav", "b.wav", "c.wav"});
    auto* selector =
        new KFileSelector(rig.owner.get(), KString("sel"), rig.folder.K(), nullptr, KFileSelector::kStepButtons);
    KFileListBox* list = selector->GetFileList();
    ASSERT_EQ(list->GetCount(), 3);
    KButton* previous = FindButton(selector, "Previous");
    KButton* next = FindButton(selector, "Next");
    ASSERT_TRUE(previous && next);
    selector->OnStep(BrowserRig::From(previous));
    EXPECT_EQ(list->GetCurrentRow(), 0);  // none counts as -1
    list->SetCurrentRow(2, false);
    selector->OnStep(BrowserRig::From(next));
    EXPECT_EQ(list->GetCurrentRow(), 2);
    // Draws with the top bit set would be negative as signed numbers.
    for (uint64_t seed = 1, found = 0; found < 8; ++seed) {
        const uint32_t draw = static_cast<uint32_t>(SharedRandom::Step(seed) >> 16);
        if (!(draw & 0x80000000u)) continue;
        ++found;
        SharedRandom::SetState(seed);
        selector->OnRandom(BrowserRig::From(selector));
        EXPECT_EQ(list->GetCurrentRow(), static_cast<int32_t>(draw % 3u));
    }
    // One entry: the buttons do nothing.
    fs::remove(rig.folder.Path("b.wav"));
    fs::remove(rig.folder.Path("c.wav"));
    selector->Refresh(KString());
    list->SetCurrentRow(-1, false);
    selector->OnStep(BrowserRig::From(next));
    selector->OnRandom(BrowserRig::From(selector));
    EXPECT_EQ(list->GetCurrentRow(), -1);
}

TEST(KFileSelector, DroppedFilesAndFiltersSelectFoldersAndKeepTheFile) {
    BrowserRig rig;
    rig.Files({"Drums/kick.wav", "Drums/kick.aif", "Pads/pad.wav"});
    KFileFilterList both;
    both.Add(KString("Audio"), KString("wav;aif"));
    auto* selector = new KFileSelector(rig.owner.get(), KString("sel"), rig.folder.K(), &both, 0);
    EXPECT_EQ(selector->AcceptFiles({rig.folder.K("Drums/kick.wav"), rig.folder.K("Pads/pad.wav")}), 1);
    EXPECT_EQ(selector->GetCurrentRelativePath(), KString("Drums"));
    ASSERT_NE(selector->GetFileList()->GetCurrentEntry(), nullptr);
    EXPECT_EQ(selector->GetFileList()->GetCurrentEntry()->GetName(), KString("kick.wav"));
    KFileFilterList wav;
    wav.Add(KString("Wave"), KString("wav"));
    selector->SetFilters(&wav);
    EXPECT_EQ(selector->GetFileList()->GetCount(), 1);
    ASSERT_NE(selector->GetFileList()->GetCurrentEntry(), nullptr);
    EXPECT_EQ(selector->GetFileList()->GetCurrentEntry()->GetName(), KString("kick.wav"));
    std::vector<KString> chosen;
    selector->GetSelectedFiles(chosen);
    EXPECT_EQ(chosen, std::vector<KString>{rig.folder.K("Drums/kick.wav")});
    // A folder dropped selects the folder.
    selector->AcceptFiles({rig.folder.K("Pads")});
    EXPECT_EQ(selector->GetCurrentRelativePath(), KString("Pads"));
    // List only: the tree is hidden, the root's files show.
    auto* only =
        new KFileSelector(rig.owner.get(), KString("only"), rig.folder.K("Pads"), nullptr, KFileSelector::kListOnly);
    EXPECT_FALSE(only->GetTree()->IsVisible());
    EXPECT_EQ(only->GetFileList()->GetCount(), 1);
}

TEST(KFileSelectionWindow, SaveNamesTakeTheFilterExtensionAlways) {
    BrowserRig rig;
    rig.Files({"a.xml"});
    KFileFilterList xml;
    xml.Add(KString("Settings"), KString("xml"));
    KFileSelectionWindow window(rig.owner.get(), KString("Settings"), true, 0, &xml, rig.folder.K(), 0);
    for (const auto& [typed, name] : {std::pair{"settings", "settings.xml"}, {"settings.xml", "settings.xml.xml"}}) {
        window.GetNameField()->SetText(KString::FromLatin1(typed));
        EXPECT_EQ(window.GetFileName(), KString::FromLatin1(name));
    }
    window.SetFileName(KString("a.xml"), false);
    EXPECT_EQ(window.GetNameField()->GetText(), KString("a"));
    // Over the existing file the rewrite question names the whole path; "No" keeps the window.
    rig.user.AnswerBox(ScriptedModals::Press(4));
    window.Finish(1);
    ASSERT_EQ(rig.user.boxes.size(), 1u);
    EXPECT_EQ(rig.user.boxes[0].message,
              KString("Are you sure you want to rewrite the file?<p><p singleline=1><cred>") + rig.folder.K("a.xml") +
                  KString("</cred>"));
    // A list that selects several files asks about all of them.
    KFileListBox* list = window.GetSelector()->GetFileList();
    list->SetListControlFlags(list->GetListControlFlags() | KListControl::kMultipleSelection);
    rig.user.AnswerBox(ScriptedModals::Press(4));
    window.Finish(1);
    ASSERT_EQ(rig.user.boxes.size(), 2u);
    EXPECT_EQ(rig.user.boxes[1].message, KString("Are you sure you want to rewrite selected files?"));
}

TEST(KFileSelectionWindow, OpenModeOkWithoutAFileAsksForOne) {
    BrowserRig rig;
    rig.Files({"a.wav"});
    fs::create_directories(rig.folder.Path("Sub"));
    KFileSelectionWindow window(rig.owner.get(), KString("Open"), false, 0, nullptr, rig.folder.K(), 0);
    window.OnOk(BrowserRig::From(&window));
    ASSERT_EQ(rig.user.boxes.size(), 1u);
    EXPECT_EQ(rig.user.boxes[0].message, KString("You have to select a file."));
}

TEST(KFileSelectionWindow, ThePathFieldResolvesAgainstTheRootAndNeverLeavesIt) {
    BrowserRig rig;
    fs::create_directories(rig.folder.Path("root/Drums/Kicks"));
    fs::create_directories(rig.folder.Path("outside"));
    KFileSelectionWindow window(rig.owner.get(), KString("Paths"), false, 0, nullptr, rig.folder.K("root"), 0);
    const struct {
        std::string typed;
        const char* expected;
    } cases[] = {
        {"Drums", "Drums"},
        {"../outside", "Drums"},  // ignored
        {rig.folder.Path("outside"), "Drums"},
        {rig.folder.Path("root/Drums/Kicks"), "Drums/Kicks"},
        {"Drums/../../outside", "Drums/Kicks"},
        {"  Drums  ", "Drums"},
        {rig.folder.Path("root"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        window.GetPathField()->SetText(KString::FromUtf8(c.typed));
        window.OnPathEnter(KControlEventArgs{nullptr, &window});
        EXPECT_EQ(window.GetSelector()->GetCurrentRelativePath().ToUtf8(), c.expected);
    }
}

TEST(KFileSelectionWindow, FiltersShowTheirExtensionsAndComeBackWithTheFolderAndName) {
    BrowserRig rig;
    rig.Files({"Drums/kick.wav", "Drums/kick.aif"});
    KFileFilterList filters;
    filters.Add(KString("Audio files"), KString("wav;aif"));
    filters.Add(KString("AIFF"), KString("aif"));
    KXmlNode state(KString("state"));
    {
        KFileSelectionWindow window(rig.owner.get(), KString("Load"), false, 0, &filters, rig.folder.K(), 0);
        ASSERT_NE(window.GetFilterButton(), nullptr);
        EXPECT_EQ(window.GetFilterButton()->GetCaptionLabel().GetText(), KString("Audio files (wav;aif)"));
        rig.user.ChooseInMenu(1);
        window.OnFilterButton(BrowserRig::From(&window));
        EXPECT_EQ(window.GetFilterIndex(), 1);
        EXPECT_EQ(window.GetFilterButton()->GetCaptionLabel().GetText(), KString("AIFF (aif)"));
        window.GoToPath(KString("Drums"), false);
        EXPECT_EQ(window.GetSelector()->GetFileList()->GetCount(), 1);
        window.SetFileName(KString("kick.aif"), false);
        window.SaveWindowState(state);
    }
    KFileSelectionWindow again(rig.owner.get(), KString("Load"), false, 0, &filters, rig.folder.K(), 0);
    again.LoadWindowState(state);
    EXPECT_EQ(again.GetFilterIndex(), 1);
    EXPECT_EQ(again.GetSelector()->GetCurrentRelativePath(), KString("Drums"));
    EXPECT_EQ(again.GetFileName(), KString("kick.aif"));
}

TEST(KDirectorySelectionWindow, TopLevelTreesHaveRootButtonsAndStoredPathsStayBelowTheRoot) {
    BrowserRig rig;
    fs::create_directories(rig.folder.Path("root/a"));
    KDirectorySelectionWindow top(rig.owner.get(), KString("Top"), 0, KString(), true);
    EXPECT_NE(FindButton(&top, "Favourites"), nullptr);
    EXPECT_NE(FindButton(&top, "Drives"), nullptr);
    KDirectorySelectionWindow rooted(rig.owner.get(), KString("Rooted"), 0, rig.folder.K("root"), false);
    EXPECT_NE(FindButton(&rooted, "create"), nullptr);
    EXPECT_EQ(FindButton(&rooted, "Favourites"), nullptr);
    EXPECT_EQ(FindButton(&rooted, "ok"), nullptr);
    KXmlNode state(KString("state"));
    KVariant text;
    text.SetText(rig.folder.K("root"));
    state.SetAttribute(KXmlName("Root"), text);
    text.SetText(rig.folder.K("elsewhere/deep"));
    state.SetAttribute(KXmlName("Path"), text);
    rooted.GetTree()->SetStateBit(11, 2, true);
    rooted.LoadWindowState(state);
    EXPECT_EQ(rooted.GetChosenPath(), rig.folder.K("root"));
}

TEST(BuildSystemFilterString, WritesPatternsWithNulsOrAllFiles) {
    KFileFilterList audio;
    audio.Add(KString("Audio files"), KString("wav;aif"));
    audio.Add(KString("Any"), KString());
    EXPECT_EQ(BuildSystemFilterString(&audio), std::u16string(u"Audio files\0*.wav;*.aif\0Any\0*.*\0\0", 33));
    EXPECT_EQ(BuildSystemFilterString(nullptr), std::u16string(u"All files\0*.*\0\0", 15));
}

TEST(KMenuItem, StartsWithItsDefaultsAndTakesTheOwnersColourWhenUnset) {
    OwnerWindowRig rig;
    uint8_t outside = 1;
    KByteHolder elsewhere{0, &outside, true};
    auto plain = std::make_unique<KMenuItem>(KString("Enable"), KTextLabel(KString("Enable")), false, elsewhere);
    EXPECT_EQ(plain->menuFlags, 0xD3);
    EXPECT_EQ(plain->value.Get(), &outside);
    auto flagged = std::make_unique<KMenuItem>(KString("Random"), KTextLabel(), true, KByteHolder{7, nullptr, true});
    EXPECT_EQ(flagged->menuFlags, 0xF3);
    EXPECT_EQ(*flagged->value.Get(), 7);
    flagged->SetColour(0xFF00FF00u);
    rig.owner->SetColorize(0xFF7F0000u);
    KMenuItem* p = plain.get();
    KMenuItem* f = flagged.get();
    rig.owner->AttachItem(std::move(plain));
    rig.owner->AttachItem(std::move(flagged));
    EXPECT_EQ(p->colour, 0xFF7F0000u);
    EXPECT_EQ(f->colour, 0xFF00FF00u);
}

// The directory tree over temporary folders: listing order, folder settings,
// odd folders, finding and selecting paths, removing nodes and the tool bar
// driven through scripted boxes and menus.
#include "gui/controls/lists/trees/KDirectoryTree.h"
#include "gui/controls/standard/KButton.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "io/xml/KXmlNode.h"
#include "platform/files/PlatformMounts.h"
#include "support/DataHome.h"
#include "support/HostileFiles.h"
#include "support/OwnerWindowRig.h"
#include "support/ScriptedModals.h"
#include "support/TempFolder.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testsupport::HostileFile;

std::vector<std::string> DirNames(const KDirectoryNode* node) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < node->ChildCount(); ++i) names.push_back(node->Child(i)->GetName().ToUtf8());
    return names;
}

KDirectoryNode* DirChild(KDirectoryNode* node, const char* name) {
    node->ReadChildren();
    const int32_t at = node->IndexOfName(KString::FromUtf8(name));
    return at < 0 ? nullptr : node->Child(at);
}

struct DirTreeRig : OwnerWindowRig {
    explicit DirTreeRig(bool icons = false, bool files = false) {
        tree = new KDirectoryTree(owner.get(), KString("tree"), folder.K(), files, icons);
    }
    void MakeFolders(std::initializer_list<const char*> paths) const {
        for (const char* path : paths) fs::create_directories(folder.Path(path));
    }
    std::string Current() const {
        return tree->GetCurrent() ? tree->GetCurrent()->GetRelativePath().ToUtf8() : std::string("(none)");
    }
    TempFolder folder;
    KDirectoryTree* tree = nullptr;
};

}  // namespace

TEST(KDirectoryNode, ListsFoldersInNaturalOrderWithoutHiddenOnesAndFilesFirst) {
    DirTreeRig rig(false, true);
    rig.MakeFolders({"b", "A10", "a2", ".hidden"});
    rig.folder.WriteFile("z.wav", "x");
    rig.folder.WriteFile(".dotfile", "x");
    KDirectoryNode* root = rig.tree->GetRoot();
    root->ReadChildren();
    EXPECT_EQ(DirNames(root), (std::vector<std::string>{".dotfile", "z.wav", "a2", "A10", "b"}));
    EXPECT_EQ(root->Child(2)->GetNext(), root->Child(3));
    EXPECT_EQ(root->Child(3)->GetPrevious(), root->Child(2));
    EXPECT_EQ(root->Child(4)->GetNext(), nullptr);
    EXPECT_EQ(root->Child(4)->GetPath(), rig.folder.K("b"));
    EXPECT_EQ(root->Child(4)->GetRelativePath(), KString("b"));
}

TEST(KDirectoryNode, FolderSettingsGivePriorityAndFontOnlyWhenIconsAreShown) {
    struct Case {
        const char* folder;
        const char* document;
        int32_t priority;
        int32_t font;
    };
    const Case cases[] = {
        {"p300", "<s priority=\"300\"/>", 44, -1},  // the low byte of the number
        {"pminus", "<s priority=\"-1\" font=\"BOLD\"/>", -1, 1},
        {"fempty", "<s font=\"\"/>", 0, 0},
        {"funknown", "<s font=\"heavy\"/>", 0, 0},
        {"broken", "<s priority=\"5\"", 0, -1},
        {"binary", "\x01\x02garbage\xff", 0, -1},
    };
    for (bool icons : {true, false}) {
        DirTreeRig rig(icons);
        for (const Case& c : cases) {
            rig.MakeFolders({c.folder});
            rig.folder.WriteFile(std::string(c.folder) + "/.dirsettings", c.document);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.folder) + (icons ? " icons" : " no icons"));
            KDirectoryNode* node = DirChild(rig.tree->GetRoot(), c.folder);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->GetPriority(), icons ? c.priority : 0);
            EXPECT_EQ(node->GetFontSlot(), icons ? c.font : -1);
        }
        if (icons) {
            EXPECT_EQ(DirNames(rig.tree->GetRoot()),
                      (std::vector<std::string>{"pminus", "binary", "broken", "fempty", "funknown", "p300"}));
        }
    }
}

// A folder whose ".dirsettings" is a FIFO, a link to /dev/zero or a 2 GiB
// file lists at once (expanding it in a file window must not hold the
// editor), with the tree's defaults, as a broken one does.
TEST(KDirectoryNode, FolderSettingsThatAreNoSmallRegularFileAreSkippedAtOnce) {
    DirTreeRig rig(true);
    rig.MakeFolders({"plain"});
    rig.folder.WriteFile("plain/.dirsettings", "<s priority=\"1\" font=\"bold\"/>");
    for (HostileFile kind : testsupport::kHangingFiles) {
        const std::string name = "f" + std::to_string(static_cast<int>(kind));
        rig.MakeFolders({name.c_str()});
        testsupport::PlaceHostileFile(kind, rig.folder.Path(name + "/.dirsettings"));
    }
    KDirectoryNode* root = rig.tree->GetRoot();
    {
        testsupport::HangGuard guard("Listing folders whose settings are no small regular file");
        root->ReadChildren();
    }
    ASSERT_EQ(root->ChildCount(), 4);
    EXPECT_EQ(root->Child(3)->GetName(), KString("plain"));  // its own settings still count
    EXPECT_EQ(root->Child(3)->GetFontSlot(), 1);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(testsupport::HostileFileName(testsupport::kHangingFiles[i]));
        EXPECT_EQ(root->Child(i)->GetPriority(), 0);
        EXPECT_EQ(root->Child(i)->GetFontSlot(), -1);
    }
}

TEST(KDirectoryNode, UnreadableFoldersAndLinkLoopsDoNotStopTheTree) {
    DirTreeRig rig;
    rig.MakeFolders({"locked/inner", "open/deeper", "odd name\nwith line"});
    fs::create_directory_symlink(rig.folder.Path("open"), rig.folder.Path("open/deeper/loop"));
    rig.tree->ExpandAll(nullptr, true, true);  // ends despite the loop
    EXPECT_NE(rig.tree->FindNode(KString("open/deeper/loop"), false), nullptr);
    EXPECT_NE(DirChild(rig.tree->GetRoot(), "odd name\nwith line"), nullptr);
    // A folder that went away under the tree lists nothing.
    KDirectoryNode* inner = rig.tree->FindNode(KString("locked/inner"), false);
    ASSERT_NE(inner, nullptr);
    fs::remove_all(rig.folder.Path("locked"));
    inner->ScanChildren();
    EXPECT_EQ(inner->ChildCount(), 0);
    if (geteuid() == 0) return;  // permissions do not bind the superuser
    rig.MakeFolders({"shut/inner"});
    chmod(rig.folder.Path("shut").c_str(), 0);
    rig.tree->GetRoot()->ScanChildren();
    KDirectoryNode* shut = DirChild(rig.tree->GetRoot(), "shut");
    ASSERT_NE(shut, nullptr);
    EXPECT_FALSE(shut->IsLeaf());  // it could not be asked
    shut->ReadChildren();
    EXPECT_EQ(shut->ChildCount(), 0);
    chmod(rig.folder.Path("shut").c_str(), 0700);
}

TEST(KDirectoryTree, FindsPathsNaturallyWithoutCaseAndNeverAboveItsRoot) {
    DirTreeRig rig;
    rig.MakeFolders({"Drums/Kicks", "Loop 02", "Pads"});
    const struct {
        const char* path;
        bool deepest;
        const char* found;  // relative path, nullptr for none
    } cases[] = {
        {"drums/KICKS", false, "Drums/Kicks"},
        {"Loop 2", false, "Loop 02"},
        {"Drums/Snares", false, nullptr},
        {"Drums/Snares", true, "Drums"},
        {"..", true, ""},
        {"../..", false, nullptr},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        KDirectoryNode* node = rig.tree->FindNode(KString::FromUtf8(c.path), c.deepest);
        if (!c.found) {
            EXPECT_EQ(node, nullptr);
            continue;
        }
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetRelativePath().ToUtf8(), c.found);
    }
    rig.tree->SelectPath(KString("Drums/Kicks/Missing"), false);
    EXPECT_EQ(rig.Current(), "Drums/Kicks");
    // A path outside the root selects the root.
    rig.tree->SelectAbsolutePath(KString("/usr/share"), false);
    EXPECT_EQ(rig.Current(), "");
}

TEST(KDirectoryTree, ANewRootClearsTheSelectionAndShowsItsCaption) {
    DirTreeRig rig;
    rig.MakeFolders({"a"});
    EXPECT_EQ(rig.Current(), "(none)");
    rig.tree->SelectPath(KString("a"), false);
    rig.tree->SetRootPath(rig.folder.K("a"), false, true);
    EXPECT_EQ(rig.Current(), "(none)");
    EXPECT_EQ(rig.tree->GetRootCaption().GetText(), rig.folder.K("a"));
    rig.tree->SetRootPath(rig.folder.K(), false, false);
    EXPECT_EQ(rig.tree->GetRootCaption().GetText(), KString("Root"));
    rig.tree->SetRootPath(KString(), false, true);
    EXPECT_EQ(rig.tree->GetRootCaption().GetText(), KString("Root"));
    KDirectoryNode* top = rig.tree->GetRoot();
    top->ReadChildren();
    ASSERT_GT(top->ChildCount(), 0);
    bool hasFileSystemRoot = false;
    for (int32_t i = 0; i < top->ChildCount(); ++i) hasFileSystemRoot |= top->Child(i)->GetPath() == KString("/");
    EXPECT_TRUE(hasFileSystemRoot);
}

TEST(KDirectoryTree, RemovingANodeKeepsASensibleSelectionAndTheRootStays) {
    struct Case {
        const char* removed;
        const char* selected;
        const char* expected;
    };
    const Case cases[] = {
        {"B", "B", "A"},          // no subfolders: the previous sibling
        {"C", "C/c1", "A/a2/x"},  // with subfolders: the sibling's deepest last descendant
        {"A", "A/a1", ""},        // a first child: the parent
        {"C", "B", "B"},          // elsewhere: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        DirTreeRig rig;
        rig.MakeFolders({"A/a1", "A/a2/x", "C/c1"});
        if (std::string(c.removed) == "B" || std::string(c.selected) == "B") rig.MakeFolders({"B"});
        rig.tree->SelectPath(KString::FromUtf8(c.selected), false);
        ASSERT_EQ(rig.Current(), c.selected);
        KDirectoryNode* node = rig.tree->FindNode(KString::FromUtf8(c.removed), false);
        ASSERT_NE(node, nullptr);
        if (std::string(c.removed) == "C") node->ReadChildren();
        EXPECT_TRUE(rig.tree->RemoveNode(node, false));
        EXPECT_EQ(rig.Current(), c.expected);
        EXPECT_EQ(rig.tree->FindNode(KString::FromUtf8(c.removed), false), nullptr);
    }
    DirTreeRig rig;
    EXPECT_FALSE(rig.tree->RemoveNode(rig.tree->GetRoot(), false));
    EXPECT_NE(rig.tree->GetRoot(), nullptr);
}

TEST(KDirectoryTree, StoredSelectionComesBackByPathAndAMissingOneLeavesNone) {
    DirTreeRig rig;
    rig.MakeFolders({"Drums/Kicks", "Pads"});
    rig.tree->SelectPath(KString("Drums/Kicks"), false);
    KXmlNode state(KString("state"));
    rig.tree->SaveWindowState(state);
    rig.tree->SelectPath(KString("Pads"), false);
    rig.tree->LoadWindowState(state);
    EXPECT_EQ(rig.Current(), "Drums/Kicks");
    fs::remove_all(rig.folder.Path("Drums/Kicks"));
    rig.tree->LoadWindowState(state);
    EXPECT_EQ(rig.Current(), "(none)");
}

// Collapsing drops nodes; the current folder among them goes first (it was
// read after it had been deleted), one that stays listed stays current.
TEST(KDirectoryTree, CollapsingAllLetsGoOfACurrentFolderItDrops) {
    struct Case {
        const char* selected;
        const char* from;  // nullptr: the root
        const char* expected;
    };
    const Case cases[] = {
        {"Drums/Kicks", nullptr, "(none)"},
        {"Drums/Kicks/Deep", nullptr, "(none)"},
        {"Drums/Kicks/Deep", "Drums", "(none)"},
        {"Drums/Kicks", "Drums/Kicks", "(none)"},
        {"Drums", nullptr, "Drums"},
        {"", "Drums", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + " from " + (c.from ? c.from : "the root"));
        DirTreeRig rig;
        rig.MakeFolders({"Drums/Kicks/Deep", "Pads/Warm"});
        rig.tree->SelectPath(KString::FromUtf8(c.selected), false);
        // A folder waiting to be scrolled into view goes with it too.
        rig.tree->EnsureVisible(rig.tree->FindNode(KString("Pads/Warm"), false));
        KDirectoryNode* from = c.from ? rig.tree->FindNode(KString::FromUtf8(c.from), false) : nullptr;
        rig.tree->ExpandAll(from, false, true);
        EXPECT_EQ(rig.Current(), c.expected);
        // From the root its own folders stay listed, closed; from below it
        // the whole tree closes up to the root.
        EXPECT_EQ(rig.tree->GetRowCount(), c.from ? 1 : 3);
        rig.tree->GetRoot()->SetOpen(true);
        rig.tree->ExpandAll(nullptr, true, true);
        EXPECT_EQ(rig.tree->GetRowCount(), 6);
    }
}

namespace {

struct DirToolRig : DirTreeRig {
    DirToolRig() : user(*this) {}
    void Click(void (KDirectoryTree::*handler)(const KMouseEventArgs&)) {
        KMouseEventArgs args{nullptr, tree, nullptr, KPoint{0, 0}};
        (tree->*handler)(args);
    }
    DataHome home;
    ScriptedModals user;
};

constexpr int32_t kDirYes = 3;
constexpr int32_t kDirNo = 4;

}  // namespace

TEST(KDirectoryTreeTools, CreatesRenamesAndDeletesTheCurrentFolder) {
    DirToolRig rig;
    rig.MakeFolders({"Work/Old"});
    rig.tree->SelectPath(KString("Work"), false);
    rig.user.AnswerBox(ScriptedModals::Type(KString("  Loops  ")));
    rig.Click(&KDirectoryTree::OnCreateFolder);
    EXPECT_TRUE(fs::is_directory(rig.folder.Path("Work/Loops")));
    EXPECT_EQ(rig.Current(), "Work/Loops");
    EXPECT_EQ(rig.user.boxes.at(0).title, "Enter new directory name");

    rig.user.AnswerBox(ScriptedModals::Type(KString("Beats")));
    rig.Click(&KDirectoryTree::OnRenameFolder);
    EXPECT_TRUE(fs::is_directory(rig.folder.Path("Work/Beats")));
    EXPECT_FALSE(fs::exists(rig.folder.Path("Work/Loops")));
    EXPECT_EQ(rig.Current(), "Work/Beats");
    EXPECT_EQ(rig.user.boxes.at(1).title, "Rename directory \"Loops\" to");

    rig.user.AnswerBox(ScriptedModals::Press(kDirNo));
    rig.Click(&KDirectoryTree::OnDeleteFolder);
    EXPECT_TRUE(fs::is_directory(rig.folder.Path("Work/Beats")));
    rig.user.AnswerBox(ScriptedModals::Press(kDirYes));
    rig.Click(&KDirectoryTree::OnDeleteFolder);
    EXPECT_FALSE(fs::exists(rig.folder.Path("Work/Beats")));
    EXPECT_TRUE(fs::is_directory(rig.folder.Path("Work/Old")));
    EXPECT_EQ(rig.Current(), "Work");  // the parent, not the sibling
    EXPECT_EQ(rig.user.boxes.at(3).message,
              KString("Are you sure you want to delete directory<p><p singleline=1><cred>Beats</cred><p><p>and all "
                      "subdirectories?"));
}

TEST(KDirectoryTreeTools, NamesThatLeaveTheFolderAreRefused) {
    DirToolRig rig;
    rig.MakeFolders({"Work"});
    rig.tree->SelectPath(KString("Work"), false);
    for (const char* name : {"../escape", "a/b", ".."}) {
        SCOPED_TRACE(name);
        const size_t before = rig.user.boxes.size();
        rig.user.AnswerBox(ScriptedModals::Type(KString::FromUtf8(name)));
        rig.Click(&KDirectoryTree::OnCreateFolder);
        ASSERT_EQ(rig.user.boxes.size(), before + 2);
        EXPECT_EQ(rig.user.boxes.back().title, "Error");
    }
    EXPECT_FALSE(fs::exists(rig.folder.Path("escape")));
    EXPECT_FALSE(fs::exists(rig.folder.Path("Work/a")));
}

TEST(KDirectoryTreeTools, TheRootAndTheTopFoldersAreNeverDeleted) {
    DirToolRig rig;
    rig.tree->SelectPath(KString(), false);
    ASSERT_EQ(rig.Current(), "");
    rig.Click(&KDirectoryTree::OnDeleteFolder);
    ASSERT_EQ(rig.user.boxes.size(), 1u);  // no question: the refusal
    EXPECT_EQ(rig.user.boxes[0].title, "Error");
    EXPECT_TRUE(fs::is_directory(rig.folder.Path()));

    // Over the top level: its entries (the file system's root, the home
    // folder) are refused as well.
    rig.tree->SetRootPath(KString(), false, true);
    rig.tree->CreateToolBar(nullptr, false);
    KDirectoryNode* top = rig.tree->GetRoot();
    top->ReadChildren();
    ASSERT_GT(top->ChildCount(), 0);
    rig.tree->SetSelectedNode(top->Child(0), false);
    rig.Click(&KDirectoryTree::OnDeleteFolder);
    ASSERT_EQ(rig.user.boxes.size(), 2u);
    EXPECT_EQ(rig.user.boxes[1].title, "Error");
    ASSERT_EQ(rig.tree->GetRootPaths().Count(), 5);
    EXPECT_TRUE(rig.tree->GetRootPaths()[0].IsEmpty());
}

// A tree over all drives gets the five root buttons over the user's folders
// (the XDG folders of user-dirs.dirs, else the home folder's own), "Drives"
// and "Favourites"; a flat tool bar draws its buttons without a background.
TEST(KDirectoryTreeTools, RootButtonsGoToTheUsersFolders) {
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat);
        DirToolRig rig;
        rig.MakeFolders({"Schreibtisch", "Dokumente"});
        rig.home.Write(rig.home.Config() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + rig.folder.Path("Schreibtisch") +
                                                                  "\"\nXDG_DOCUMENTS_DIR=\"" +
                                                                  rig.folder.Path("Dokumente") + "\"\n");
        ResetSystemFolders();
        const KString home = GetSystemFolder(kFolderHome);
        ASSERT_FALSE(home.IsEmpty());
        rig.tree->SetRootPath(KString(), false, true);
        rig.tree->CreateToolBar(nullptr, flat);
        const KStringArray& roots = rig.tree->GetRootPaths();
        ASSERT_EQ(roots.Count(), 5);
        EXPECT_TRUE(roots[0].IsEmpty());
        EXPECT_EQ(roots[1], home);
        EXPECT_EQ(roots[2], rig.folder.K("Schreibtisch"));
        EXPECT_EQ(roots[3], rig.folder.K("Dokumente"));
        EXPECT_EQ(roots[4], KFile::CombinePath(home, KString("Downloads")));
        std::vector<std::string> names;
        KControl* desktop = nullptr;
        for (int32_t i = 0; i < rig.tree->ChildCount(); ++i) {
            KControl* child = rig.tree->Child(i);
            if (dynamic_cast<KButton*>(child) == nullptr) continue;
            names.push_back(child->GetName().ToUtf8());
            if (names.back() == "Desktop") desktop = child;
            EXPECT_EQ(child->GetControlType(), flat ? kControlTypeNoBackground : kControlTypeButton) << names.back();
        }
        EXPECT_EQ(names, (std::vector<std::string>{"create", "rename", "delete", "Root", "Home", "Desktop", "Documents",
                                                   "Downloads", "Drives", "Favourites"}));
        // "Desktop" goes to its folder and shows its path as the caption.
        KMouseEventArgs args{nullptr, desktop, nullptr, KPoint{0, 0}};
        rig.tree->OnRootButton(args);
        EXPECT_EQ(rig.tree->GetRoot()->GetRootPath(), roots[2]);
    }
}

TEST(KDirectoryTreeTools, FavouritesAreAddedOnceAndRemovedByExactText) {
    DirToolRig rig;
    rig.MakeFolders({"Work", "work2"});
    rig.tree->SelectPath(KString("Work"), false);
    const std::string file = KDirectoryTree::GetFavouritesPath().ToUtf8();
    // Add: the file is made with its root element.
    rig.user.ChooseInMenu(KDirectoryTree::kAddFavourite);
    rig.Click(&KDirectoryTree::OnFavouritesButton);
    KXmlNode document;
    document.LoadFile(KString::FromUtf8(file));
    EXPECT_EQ(document.GetName(), KString("FavouritePaths"));
    KStringArray paths;
    ReadFavouritePaths(document, paths);
    ASSERT_EQ(paths.Count(), 1);
    EXPECT_EQ(paths[0], rig.folder.K("Work"));
    // The menu lists it; adding it again is refused.
    rig.user.ChooseInMenu(KDirectoryTree::kAddFavourite);
    rig.Click(&KDirectoryTree::OnFavouritesButton);
    ASSERT_EQ(rig.user.menus.size(), 2u);
    EXPECT_EQ(rig.user.menus[1].size(), 3u);
    ASSERT_EQ(rig.user.boxes.size(), 1u);
    EXPECT_EQ(rig.user.boxes[0].title, "Information");
    // Choosing it selects it under the top level.
    rig.user.ChooseInMenu(0);
    rig.Click(&KDirectoryTree::OnFavouritesButton);
    EXPECT_TRUE(rig.tree->GetRoot()->GetRootPath().IsEmpty());
    ASSERT_NE(rig.tree->GetCurrent(), nullptr);
    EXPECT_EQ(rig.tree->GetCurrent()->GetPath(), rig.folder.K("Work"));
    // Removing it.
    rig.user.ChooseInMenu(KDirectoryTree::kRemoveFavourite);
    rig.Click(&KDirectoryTree::OnFavouritesButton);
    document.LoadFile(KString::FromUtf8(file));
    EXPECT_EQ(document.CountSubItems(KString("Path")), 0);
}

TEST(KDirectoryTreeTools, AFavouriteThatIsGoneIsRemovedOnYesKeepingADuplicate) {
    DirToolRig rig;
    const std::string gone = rig.folder.Path("gone");
    rig.home.Write(KDirectoryTree::GetFavouritesPath().ToUtf8(),
                   "<Favs><Path>" + gone + "</Path><Note keep=\"1\"/><Path>" + gone + "</Path></Favs>");
    rig.user.ChooseInMenu(0);
    rig.user.AnswerBox(ScriptedModals::Press(kDirYes));
    rig.Click(&KDirectoryTree::OnFavouritesButton);
    ASSERT_EQ(rig.user.boxes.size(), 1u);
    EXPECT_EQ(
        rig.user.boxes[0].message,
        KString::FromUtf8("Directory '" + gone + "' doesn't exist. Do you want to remove it from the favourites?"));
    KXmlNode document;
    document.LoadFile(KDirectoryTree::GetFavouritesPath());
    EXPECT_EQ(document.CountSubItems(KString("Path")), 1);
    EXPECT_EQ(document.CountSubItems(KString("Note")), 1);
}

// "FavouritePaths.xml" that is a FIFO, a link to /dev/zero or a 2 GiB file
// reads as no favourites at once: the menu shows only its two commands, a
// removal says the file could not be read, and the file stays as it was.
TEST(KDirectoryTreeTools, AFavouritesFileThatIsNoSmallRegularFileReadsAsNoneAtOnce) {
    for (HostileFile kind : testsupport::kHangingFiles) {
        SCOPED_TRACE(testsupport::HostileFileName(kind));
        DirToolRig rig;
        rig.MakeFolders({"Work"});
        rig.tree->SelectPath(KString("Work"), false);
        const std::string file = KDirectoryTree::GetFavouritesPath().ToUtf8();
        testsupport::PlaceHostileFile(kind, file);
        const fs::file_status before = fs::symlink_status(file);
        rig.user.ChooseInMenu(KDirectoryTree::kRemoveFavourite);
        {
            testsupport::HangGuard guard(std::string("The favourites over ") + testsupport::HostileFileName(kind));
            rig.Click(&KDirectoryTree::OnFavouritesButton);
        }
        ASSERT_EQ(rig.user.menus.size(), 1u);
        EXPECT_EQ(rig.user.menus[0].size(), 2u);
        ASSERT_EQ(rig.user.boxes.size(), 1u);
        EXPECT_EQ(rig.user.boxes[0].title, "Error");
        EXPECT_NE(rig.user.boxes[0].message.ToUtf8().find("could not be opened"), std::string::npos)
            << rig.user.boxes[0].message.ToUtf8();
        EXPECT_EQ(fs::symlink_status(file).type(), before.type());
    }
}

TEST(ReadFavouritePaths, KeepsOnlyOneLinePathTexts) {
    KXmlNode root(KString("anything"));
    root.AddSubItem(KString("Path"))->Value().SetText(KString("/a"));
    root.AddSubItem(KString("Other"))->Value().SetText(KString("/b"));
    root.AddSubItem(KString("path"))->Value().SetText(KString("/c\n/d"));
    root.AddSubItem(KString("Path"));
    root.AddSubItem(KString("PATH"))->Value().SetText(KString("/e"));
    KStringArray paths;
    ReadFavouritePaths(root, paths);
    ASSERT_EQ(paths.Count(), 2);
    EXPECT_EQ(paths[0], KString("/a"));
    EXPECT_EQ(paths[1], KString("/e"));
}

TEST(PlatformMounts, ListsDeviceAndNetworkMountsOnceWithEscapesDecoded) {
    TempFolder folder;
    folder.WriteFile("mounts",
                     "/dev/sda1 / ext4 rw 0 0\n"
                     "proc /proc proc rw 0 0\n"
                     "tmpfs /run tmpfs rw 0 0\n"
                     "/dev/sdb1 /media/My\\040Disk vfat rw 0 0\n"
                     "server:/x /mnt/net nfs4 rw 0 0\n"
                     "/dev/sdb1 /media/My\\040Disk vfat rw 0 0\n"
                     "sshfs#h /mnt/ssh fuse.sshfs rw 0 0\n"
                     "short\n");
    EXPECT_EQ(platform::ListMountPoints(folder.Path("mounts").c_str()),
              (std::vector<std::string>{"/", "/media/My Disk", "/mnt/net", "/mnt/ssh"}));
    EXPECT_EQ(platform::ListMountPoints(folder.Path("missing").c_str()), (std::vector<std::string>{"/"}));
    // A table in place of which lies a FIFO, an endless device or a 2 GiB
    // file gives "/" at once; the kernel's own table (of size 0) still reads.
    for (HostileFile kind : testsupport::kHangingFiles) {
        const std::string what = testsupport::HostileFileName(kind);
        testsupport::PlaceHostileFile(kind, folder.Path(what));
        EXPECT_EQ(testsupport::ReturnsInTime("The mount table as " + what,
                                             [&] { return platform::ListMountPoints(folder.Path(what).c_str()); }),
                  (std::vector<std::string>{"/"}))
            << what;
    }
    std::ifstream kernel("/proc/self/mounts");
    folder.WriteFile("copy", std::string(std::istreambuf_iterator<char>(kernel), std::istreambuf_iterator<char>()));
    EXPECT_EQ(platform::ListMountPoints(), platform::ListMountPoints(folder.Path("copy").c_str()));
}

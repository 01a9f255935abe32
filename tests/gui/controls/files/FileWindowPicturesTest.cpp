// The file window as the user sees it, with the icons of its folders and
// files in the tree and in the list, at window scales 1 and 2 (by its own
// paint pass, in the built-in style), compared with the checked-in pictures
// (see support/PictureCompare.h to make them anew).
#include "gui/controls/files/KFileListBox.h"
#include "gui/controls/files/KFileSelectionWindow.h"
#include "gui/controls/files/KFileSelector.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"
#include "support/PaintedClicks.h"
#include "support/PictureCompare.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class FileWindowPicture : public ::testing::TestWithParam<int32_t> {};

TEST_P(FileWindowPicture, FoldersAndFilesShowTheirIcons) {
    FontTestHome home;
    OwnerWindowRig rig;
    testsupport::UseWindowScale(rig, GetParam());
    TempFolder folder;
    for (const char* sub : {"Library/Drums/Kicks", "Library/Pads", "Library/Vocals"})
        std::filesystem::create_directories(folder.Path(sub));
    for (const char* name : {"kick.wav", "loop.flac", "cover.png", "notes.txt", "patch.preset"})
        folder.WriteFile(std::string("Library/") + name, "x");
    // The root row shows the root's text: a relative one keeps the
    // temporary folder's name out of the picture.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{was};
    KFileSelectionWindow window(rig.owner.get(), KString("Pictures"), false, 0, nullptr, KString("Library"), 0x3E);
    window.ShowWindow();
    rig.Pump();
    window.GetSelector()->SelectDirectory(KString("Drums"), KString());
    window.GetSelector()->SelectDirectory(KString(), KString("kick.wav"));
    rig.Pump();
    vexholt_test::ExpectMatchesPicture(testsupport::PaintedWindowPicture(rig, window),
                                       "file_window_scale" + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Scales, FileWindowPicture, ::testing::Values(1, 2));

}  // namespace

// The system's open and save dialogs on the real Win32 window system
// (Windows, or Wine with a display; skipped without one), closed by a helper
// thread as a user would: cancelled, the call gives nothing; with a file name
// typed and Ok pressed, the path.
#include "gui/controls/KControl.h"
#include "gui/controls/files/KSystemFileDialog.h"
#include "io/files/filters/KFileFilter.h"
#include "support/Win32DialogUser.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using win32dialog::Answer;
using win32dialog::Seen;

class Win32SystemFileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig_.Open()) GTEST_SKIP() << "the system makes no windows here (no display)";
        window_ = rig_.ShownWindow(KString("Owner"), 300, 200);
        ASSERT_NE(window_, nullptr);
        native_ = reinterpret_cast<HWND>(static_cast<uintptr_t>(rig_.system->GetNativeHandle(window_.get())));
    }
    void TearDown() override { window_.reset(); }

    Win32GuiRig rig_;
    std::unique_ptr<KControl> window_;
    HWND native_ = nullptr;
};

TEST_F(Win32SystemFileDialog, AnOpenDialogOnTheOwnerOffersTheFiltersAndGivesTheChosenPath) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vexholt-system-dialog";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "kick.wav";
    { std::ofstream(file) << "x"; }
    KFileFilterList audio;
    audio.Add(KString("Audio files"), KString("wav;aif"));

    Seen seen;
    std::atomic<bool> found{false};
    std::thread cancel = Answer(L"Vexholt open", L"", seen, found);
    const KString cancelled = RunSystemFileDialog(window_.get(), false, KString("Vexholt open"), &audio);
    cancel.join();
    ASSERT_TRUE(found.load());
    EXPECT_TRUE(cancelled.IsEmpty());
    EXPECT_EQ(seen.owner, native_);
    EXPECT_EQ(seen.types, 1);
    EXPECT_EQ(seen.firstType, L"Audio files");

    found = false;
    std::thread choose = Answer(L"Vexholt open", file.wstring(), seen, found);
    const KString chosen = RunSystemFileDialog(window_.get(), false, KString("Vexholt open"), &audio);
    choose.join();
    ASSERT_TRUE(found.load());
    EXPECT_EQ(std::filesystem::path(chosen.ToUtf8()), file) << chosen.ToUtf8();
    std::filesystem::remove_all(folder);
}

TEST_F(Win32SystemFileDialog, ASaveDialogAsksBeforeReplacingAFileAndOffersAllFilesWithoutFilters) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vexholt-system-dialog-save";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "settings.xml";
    { std::ofstream(file) << "x"; }
    Seen seen;
    std::atomic<bool> found{false};
    std::thread choose = Answer(L"Vexholt save", file.wstring(), seen, found);
    const KString chosen = RunSystemFileDialog(window_.get(), true, KString("Vexholt save"), nullptr);
    choose.join();
    ASSERT_TRUE(found.load());
    EXPECT_EQ(seen.types, 1);
    EXPECT_EQ(seen.firstType, L"All files");
    EXPECT_TRUE(seen.asked);  // the replace question, answered Yes
    EXPECT_EQ(std::filesystem::path(chosen.ToUtf8()), file) << chosen.ToUtf8();
    std::filesystem::remove_all(folder);
}

}  // namespace

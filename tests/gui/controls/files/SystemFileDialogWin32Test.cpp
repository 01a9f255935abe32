// The system's open and save dialogs on the real Win32 window system
// (Windows, or Wine with a display; skipped without one). A helper thread
// waits for the dialog as the user would see it, reads what it offers (its
// owner, its file types) and closes it: cancelled, the call gives nothing;
// with a file name typed and Ok pressed, the path.
#include "gui/controls/KControl.h"
#include "gui/controls/files/KSystemFileDialog.h"
#include "io/files/filters/KFileFilter.h"
#include "support/Win32GuiRig.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The dialog's file name field (the combo box of the explorer-style dialog,
// the edit field of the older one) and its file type list.
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;
constexpr int kFileTypes = 0x470;

struct Seen {
    HWND owner = nullptr;
    int types = -1;
    std::wstring firstType;
    bool asked = false;  // the dialog asked a question of its own
};

// Waits (at most 20 s) for the top-level dialog of that title, notes what it
// shows, types name when it is not empty and presses Ok, else Cancel.
std::thread Answer(const std::wstring& title, const std::wstring& name, Seen& seen, std::atomic<bool>& found) {
    return std::thread([title, name, &seen, &found] {
        for (int tries = 0; tries < 2000; ++tries) {
            HWND dialog = ::FindWindowW(L"#32770", title.c_str());
            if (dialog == nullptr) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            seen.owner = ::GetWindow(dialog, GW_OWNER);
            seen.types = static_cast<int>(::SendDlgItemMessageW(dialog, kFileTypes, CB_GETCOUNT, 0, 0));
            wchar_t text[256] = {};
            if (::SendDlgItemMessageW(dialog, kFileTypes, CB_GETLBTEXTLEN, 0, 0) < 255)
                ::SendDlgItemMessageW(dialog, kFileTypes, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            seen.firstType = text;
            found = true;
            if (name.empty()) {
                ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            if (!::SetDlgItemTextW(dialog, kFileNameCombo, name.c_str()))
                ::SetDlgItemTextW(dialog, kFileNameEdit, name.c_str());
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            // A question the dialog asks on its own
            // (replace the file?) is answered Yes; the dialog gone ends the watch.
            for (int wait = 0; wait < 500 && ::IsWindow(dialog); ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                for (HWND box = ::FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
                     box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) {
                    if (box != dialog && ::GetWindow(box, GW_OWNER) == dialog) {
                        seen.asked = true;
                        ::PostMessageW(box, WM_COMMAND, IDYES, 0);
                    }
                }
            }
            return;
        }
    });
}

class Win32SystemFileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig_.Open()) GTEST_SKIP() << "the system makes no windows here (no display)";
        window_ = std::make_unique<KControl>(rig_.module->GetRoot(), KString("Owner"));
        window_->SetSize(300, 200);
        window_->SetCaption(KString("Owner"), 0);
        ASSERT_TRUE(window_->EnsureNativeWindow(true, false));
        rig_.system->ShowNativeWindow(window_.get());
        rig_.Drain();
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

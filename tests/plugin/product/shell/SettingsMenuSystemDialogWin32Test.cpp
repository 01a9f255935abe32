// The settings menu's "Save screenshot" on the real Win32 window system
// (Windows, or Wine with a display; skipped without one), with nothing
// scripted: the question is the system's save dialog on the editor's
// window, offering "PNG files", and the name a user types there gets the
// editor's picture as a PNG file.
#include "gui/controls/KControl.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageFiles.h"
#include "platform/gui/FileChooser.h"
#include "plugin/product/shell/KSettingsMenu.h"
#include "support/ProductHost.h"
#include "support/Win32DialogUser.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(Win32SettingsMenu, SaveScreenshotAsksWithTheSystemsSaveDialog) {
    Win32GuiRig rig;
    if (!rig.Open()) GTEST_SKIP() << "the system makes no windows here (no display)";
    platform::ClearRecordedFileRequests();
    std::unique_ptr<KControl> editor = rig.ShownWindow(KString("Editor"), 320, 240);
    ASSERT_NE(editor, nullptr);
    testsupport::ProductHost product;
    const fs::path folder = fs::temp_directory_path() / "vexholt-settings-screenshot";
    fs::create_directories(folder);

    win32dialog::Seen seen;
    std::atomic<bool> found{false};
    std::thread user = win32dialog::Answer(L"Save screenshot", (folder / "shot").wstring(), seen, found);
    KSettingsMenu(*editor, *product.plugin, KSize{1280, 1180}).Execute(settingsmenu::kScreenshot);
    user.join();
    ASSERT_TRUE(found.load());
    EXPECT_EQ(seen.windowClass, L"#32770");
    EXPECT_EQ(seen.owner, reinterpret_cast<HWND>(static_cast<uintptr_t>(rig.system->GetNativeHandle(editor.get()))));
    EXPECT_EQ(seen.types, 1);
    EXPECT_EQ(seen.firstType, L"PNG files");
    EXPECT_TRUE(platform::RecordedFileRequests().empty());

    // The name without an extension gets ".png".
    ASSERT_TRUE(fs::exists(folder / "shot.png"));
    KBitmap shot;
    const std::wstring path = (folder / "shot.png").wstring();
    LoadPngFile(shot, KString(reinterpret_cast<const char16_t*>(path.c_str())));
    EXPECT_EQ(shot.Width(), editor->GetWidth());
    EXPECT_EQ(shot.Height(), editor->GetHeight());
    fs::remove_all(folder);
}

}  // namespace

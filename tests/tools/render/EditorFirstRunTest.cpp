// The product's editor on a user's first run, as a host opens it: a fresh
// user data folder (no font cache yet), OpenGL on. The first editor is
// opened and closed; every later editor, in a new host window as a host
// makes one for each editor, must paint its picture again, not a white
// window. Runs in a process of its own (ctest tools_render_editor_first_run)
// so that the libraries are loaded for the first time with the fresh folder.
// The VST 2 library's fresh folder also holds FIFOs where the editor's files
// go ("GPU.xml", the font cache, a font of the user's fonts folder): a read
// of any of them would block the open, which must go on as without them.
// Needs a display: run under scripts/with_xvfb.sh.
#include "EditorSession.h"
#include "PluginHost.h"
#include "support/EditorHostUser.h"
#include "support/HostileFiles.h"
#include "support/Watchdog.h"

// Before Xlib, whose None macro breaks GoogleTest's headers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

using namespace std::chrono_literals;

std::string ScreenshotPath(const std::string& name) {
    return testsupport::EditorScreenshotPath(name, VEXHOLT_EDITOR_SCREENSHOTS);
}

// A user data folder and a shared one that no run has used yet, set before
// a library is loaded for the first time. Each library reads the folders'
// names once and keeps them: the folders stay until the program ends, the
// environment is put back when the test is done.
class FreshDataFolders {
public:
    FreshDataFolders() {
        char pattern[] = "/tmp/vexholt-first-run-XXXXXX";
        const char* made = mkdtemp(pattern);
        root_ = made != nullptr ? made : "";
        if (root_.empty()) return;
        Keep(0, "XDG_DATA_HOME", root_ / "data");
        Keep(1, "VEXHOLT_SHARED_DATA_HOME", root_ / "shared");
    }
    ~FreshDataFolders() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    void RestoreEnvironment() {
        for (int i = 0; i < 2 && names_[i] != nullptr; ++i) {
            if (old_[i])
                setenv(names_[i], old_[i]->c_str(), 1);
            else
                unsetenv(names_[i]);
            names_[i] = nullptr;
        }
    }
    bool Ready() const { return !root_.empty(); }
    // FIFOs (no writer: an ordinary open blocks) under the names of the files
    // an editor's open reads, in the user's data and fonts folders.
    void PlaceFifos() {
        for (const std::filesystem::path& file :
             {root_ / "data" / "Tarnwick" / "GPU.xml", root_ / "data" / "Tarnwick" / "SystemFonts11all.cache",
              root_ / "data" / "fonts" / "Hostile.ttf"})
            testsupport::PlaceHostileFile(testsupport::HostileFile::Fifo, file.string());
    }
    // Any font cache written below the user data folder.
    bool HasFontCache() const {
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(root_ / "data", ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->path().filename() == "SystemFonts11all.cache") return true;
        return false;
    }

private:
    void Keep(int i, const char* name, const std::filesystem::path& value) {
        names_[i] = name;
        if (const char* was = std::getenv(name)) old_[i] = was;
        setenv(name, value.c_str(), 1);
    }
    std::filesystem::path root_;
    const char* names_[2] = {};
    std::optional<std::string> old_[2];
};

struct Picture {
    double brightness = 0.0;
    int32_t colours = 0;
};

// The picture of the host window once the editor drew many colours into it,
// or the last one seen when it never did.
Picture WaitForPicture(render::EditorSession& session) {
    Picture seen;
    session.Run(10s, [&] { return session.Window().Measure(seen.brightness, seen.colours) && seen.colours > 64; });
    // A few more ticks: a window that went white after its first frame shows it.
    session.Run(300ms);
    session.Window().Sync();
    session.Window().Measure(seen.brightness, seen.colours);
    return seen;
}

class FirstRunEditor : public ::testing::TestWithParam<const char*> {};

TEST_P(FirstRunEditor, EveryEditorAfterTheFirstPaintsItsPicture) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    // One pair of folders for each library, made before its first load (a
    // repeated run finds the library loaded and its folders in use).
    static std::map<std::string, std::unique_ptr<FreshDataFolders>> foldersOf;
    std::unique_ptr<FreshDataFolders>& made = foldersOf[GetParam()];
    const bool firstLoad = !made;
    const bool vst3 = std::string(GetParam()).find(".vst3") != std::string::npos;
    if (firstLoad) {
        made = std::make_unique<FreshDataFolders>();
        ASSERT_TRUE(made->Ready());
        if (!vst3) made->PlaceFifos();
    }
    FreshDataFolders& folders = *made;
    ASSERT_TRUE(folders.Ready());
    std::string error;
    // Kept loaded for the program's life, as hosts keep the plug-ins they
    // showed (the GL stack an editor brings stays loaded too).
    render::PluginModule* module = testsupport::HeldModule(GetParam(), error);
    ASSERT_NE(module, nullptr) << error;
    std::unique_ptr<render::PluginInstance> instance = module->CreateInstance(error);
    ASSERT_TRUE(instance) << error;
    ASSERT_TRUE(instance->HasEditor());
    for (int round = 0; round < 3; ++round) {
        // A host window of its own for each editor, as a host makes one.
        render::EditorSession session(*instance);
        ASSERT_TRUE(session.StartAudio(error)) << error;
        {
            const testsupport::HangGuard guard("The editor's open, round " + std::to_string(round));
            ASSERT_TRUE(session.OpenEditor(error)) << "round " << round << ": " << error;
        }
        const Picture picture = WaitForPicture(session);
        testsupport::PinLoadedLibraries();
        const std::string name =
            std::string("editor-first-run-") + (vst3 ? "vst3-" : "vst2-") + std::to_string(round) + ".png";
        EXPECT_TRUE(session.Window().WriteScreenshot(ScreenshotPath(name), error)) << error;
        std::printf("round %d: mean brightness %.1f, %d colours\n", round, picture.brightness, picture.colours);
        // The editor is dark with many colours; a white window has one.
        EXPECT_GT(picture.colours, 64) << "round " << round << ": the editor did not paint its picture";
        EXPECT_LT(picture.brightness, 200.0) << "round " << round << ": the editor's window is white";
        session.CloseEditor();
        session.Run(50ms);
    }
    folders.RestoreEnvironment();
    if (firstLoad) { EXPECT_TRUE(folders.HasFontCache()) << "the first run wrote no font cache"; }
}

INSTANTIATE_TEST_SUITE_P(Formats, FirstRunEditor, ::testing::Values(VEXHOLT_PRODUCT_VST3, VEXHOLT_PRODUCT_VST2),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find(".vst3") != std::string::npos ? "Vst3" : "Vst2";
                         });

}  // namespace

#endif

// The product's editor sizes as hosts and users set them, through
// Vexholt.vst3 and Vexholt.so in an X11 host window under Xvfb: each zoom
// entry of the settings menu (opened by a right click on the editor's free
// area and chosen with the keys, through XTest) gives the editor and the
// host window its size, fitted to the screen with room for the host's title
// bar; a size the host forces on the VST 3 view shows the whole design at
// its aspect, never cropped; at the desktop's text scales ("Xft.dpi" 110 and
// 120) the editor paints the whole window it reports, to its last row and
// column. Screenshots (PNG) of each. Needs a display: run under
// scripts/with_xvfb.sh.
#include "EditorSession.h"
#include "PluginHost.h"

// Before Xlib, whose None macro breaks GoogleTest's headers.
#include <gtest/gtest.h>

#include "support/EditorHostUser.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

using namespace std::chrono_literals;

// The design of the product's background, and the room a host's title bar
// takes above an editor (the screen must hold both).
constexpr int32_t kDesignWidth = 1280;
constexpr int32_t kDesignHeight = 1180;
constexpr int32_t kHostBar = 50;

std::string ScreenshotPath(const std::string& name) {
    return testsupport::EditorScreenshotPath(name, VEXHOLT_EDITOR_SCREENSHOTS);
}

using testsupport::FakeUser;

class EditorSize : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr || !user_.Ready()) GTEST_SKIP() << "no X display";
        std::string error;
        module_ = testsupport::HeldModule(GetParam(), error);
        ASSERT_NE(module_, nullptr) << error;
        instance_ = module_->CreateInstance(error);
        ASSERT_TRUE(instance_) << error;
        ASSERT_TRUE(instance_->HasEditor());
        session_.emplace(*instance_);
        ASSERT_TRUE(session_->OpenEditor(error)) << error;
        ASSERT_TRUE(WaitForPicture()) << "the editor did not paint its window";
        testsupport::PinLoadedLibraries();
    }
    void TearDown() override {
        session_.reset();
        instance_.reset();
    }
    bool IsVst3() const { return std::string(GetParam()).find(".vst3") != std::string::npos; }
    std::string Format() const { return IsVst3() ? "vst3" : "vst2"; }

    bool WaitForPicture() {
        return session_->Run(10s, [&] {
            double brightness = 0;
            int32_t colours = 0;
            return session_->Window().Measure(brightness, colours) && colours > 64;
        });
    }
    // The host window's size as the server has it, once it stopped changing.
    void WindowSize(int32_t& width, int32_t& height) {
        session_->Run(300ms);
        session_->Window().Sync();
        session_->Window().GetSize(width, height);
    }
    // Chooses the zoom entry (0: 50 % ... 4: 200 %) of the settings menu as a
    // user does: a right click on the editor's free lower left corner opens
    // it, the arrow keys go down past the oversampling choices (off, 2x, 4x,
    // 8x) to the entry and Return chooses it. The menu may run its own loop
    // inside the host's call, so the user acts from a thread of their own,
    // on their own connection, and the host's loop runs until they are done.
    bool Zoom(int32_t entry) {
        const unsigned long host = session_->Window().Id();
        user_.MoveTo(host, 8, session_->EditorHeight() - 8);
        session_->Run(100ms);
        // The menu opens at the pointer: the window under it is the menu then.
        const Window before = user_.UnderPointer();
        std::atomic<bool> done{false};
        std::atomic<bool> found{false};
        std::thread hand([&] {
            FakeUser keys;
            const auto limit = std::chrono::steady_clock::now() + 60s;
            Window menu = 0;
            while (menu == 0 && std::chrono::steady_clock::now() < limit) {
                const Window under = keys.UnderPointer();
                if (under != 0 && under != before) menu = under;
                if (menu == 0) std::this_thread::sleep_for(20ms);
            }
            if (menu != 0) {
                found = true;
                std::this_thread::sleep_for(300ms);
                for (int32_t i = 0; i < 4 + entry + 1; ++i) {
                    keys.Key(XK_Down);
                    std::this_thread::sleep_for(40ms);
                }
                keys.Key(XK_Return);
                // Gone once the choice was taken.
                const auto gone = std::chrono::steady_clock::now() + 60s;
                while (keys.UnderPointer() == menu && std::chrono::steady_clock::now() < gone)
                    std::this_thread::sleep_for(20ms);
            }
            done = true;
        });
        user_.Button(true, 3);
        session_->Run(50ms);
        user_.Button(false, 3);
        session_->Run(150s, [&] { return done.load(); });
        hand.join();
        session_->Run(500ms);
        return found;
    }

    int32_t ParameterNamed(const std::string& name) {
        const int32_t count = instance_->Info().parameterCount;
        for (int32_t i = 0; i < count; ++i)
            if (instance_->ParameterName(i) == name) return i;
        return -1;
    }
    // The middle of the control of a parameter in the editor as it is now,
    // found as a host finds it (the VST 3 view's parameter finder).
    bool ControlPoint(int32_t index, double& x, double& y) {
        int64_t sx = 0, sy = 0, n = 0;
        for (int32_t py = 0; py < session_->EditorHeight(); py += 2)
            for (int32_t px = 0; px < session_->EditorWidth(); px += 2) {
                int32_t at = -1;
                if (instance_->FindParameterAt(px, py, at) && at == index) sx += px, sy += py, ++n;
            }
        if (n == 0) return false;
        x = static_cast<double>(sx) / n;
        y = static_cast<double>(sy) / n;
        return true;
    }
    // The window shows a drawn editor.
    void ExpectDrawn(const std::string& what) {
        double brightness = 0;
        int32_t colours = 0;
        ASSERT_TRUE(session_->Window().Measure(brightness, colours));
        EXPECT_GT(colours, 64) << what << ": the editor did not paint its window";
    }

    FakeUser user_;
    render::PluginModule* module_ = nullptr;
    std::unique_ptr<render::PluginInstance> instance_;
    std::optional<render::EditorSession> session_;
};

// The size a zoom entry gives: the design at half its pixels times the
// entry's per cent (display scale 1), or the largest of its aspect that
// leaves the screen room for the host's title bar.
void ExpectedZoom(int32_t percent, int32_t screenWidth, int32_t screenHeight, int32_t& width, int32_t& height) {
    width = static_cast<int32_t>(std::lround(kDesignWidth * percent * 0.005));
    height = static_cast<int32_t>(std::lround(kDesignHeight * percent * 0.005));
    const int32_t roomHeight = screenHeight - kHostBar;
    if (width <= screenWidth && height <= roomHeight) return;
    const double f =
        std::min(static_cast<double>(screenWidth) / kDesignWidth, static_cast<double>(roomHeight) / kDesignHeight);
    width = static_cast<int32_t>(kDesignWidth * f);
    height = static_cast<int32_t>(kDesignHeight * f);
}

TEST_P(EditorSize, EachZoomEntrySizesTheEditorAndItsHostWindowToFitTheScreen) {
    int32_t screenWidth = 0, screenHeight = 0;
    user_.ScreenSize(screenWidth, screenHeight);
    // The largest entry must need the fit on this screen.
    ASSERT_LT(screenHeight, kDesignHeight + kHostBar) << "a screen too large to show the fit";
    const int32_t percents[] = {50, 75, 100, 150, 200};
    for (int32_t entry = 0; entry < 5; ++entry) {
        const std::string what = std::to_string(percents[entry]) + " %";
        ASSERT_TRUE(Zoom(entry)) << what << ": no settings menu opened";
        int32_t w = 0, h = 0;
        WindowSize(w, h);
        std::string error;
        EXPECT_TRUE(session_->Window().WriteScreenshot(
            ScreenshotPath("editor-zoom-" + Format() + "-" + std::to_string(percents[entry]) + ".png"), error))
            << error;
        std::printf("%s: host window %d x %d\n", what.c_str(), w, h);
        int32_t ew = 0, eh = 0;
        ExpectedZoom(percents[entry], screenWidth, screenHeight, ew, eh);
        EXPECT_NEAR(w, ew, 1) << what;
        EXPECT_NEAR(h, eh, 1) << what;
        EXPECT_LE(h + kHostBar, screenHeight) << what << ": the window and the host's bar are taller than the screen";
        ExpectDrawn(what);
    }
    // Opened again, the editor tells the host the size it kept (VST 3
    // getSize, VST 2 effEditGetRect), and the host's window takes it.
    int32_t ew = 0, eh = 0;
    ExpectedZoom(200, screenWidth, screenHeight, ew, eh);
    session_->CloseEditor();
    session_->Run(100ms);
    std::string error;
    ASSERT_TRUE(session_->OpenEditor(error)) << error;
    ASSERT_TRUE(WaitForPicture());
    EXPECT_NEAR(session_->EditorWidth(), ew, 1) << "the size the editor reports when opened again";
    EXPECT_NEAR(session_->EditorHeight(), eh, 1) << "the size the editor reports when opened again";
    int32_t w = 0, h = 0;
    WindowSize(w, h);
    EXPECT_LE(h + kHostBar, screenHeight) << "opened again, the window and the host's bar are taller than the screen";
}

// The VST 3 view asked for a size by the host (checkSizeConstraint) takes
// the largest of its aspect inside it; given a size without being asked
// (onSize, a window the user dragged), it shows the whole design at its
// aspect inside the window, centred across it: every control where the
// design puts it, none below the window's bottom.
TEST_P(EditorSize, TheWholeDesignShowsAtItsAspectInsideWhatTheHostGives) {
    if (!IsVst3()) GTEST_SKIP() << "a VST 2 host only resizes what the editor asks for";
    const int32_t lowest = ParameterNamed("LP");
    ASSERT_GE(lowest, 0);
    double x0 = 0, y0 = 0;
    ASSERT_TRUE(ControlPoint(lowest, x0, y0)) << "no control of \"LP\" at the first size";
    const double scale0 = static_cast<double>(session_->EditorWidth()) / kDesignWidth;

    struct Case {
        int32_t width, height;
    };
    for (const Case c : {Case{900, 800}, Case{1200, 700}}) {
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
        int32_t w = c.width, h = c.height;
        ASSERT_TRUE(session_->ResizeEditor(w, h)) << what;
        EXPECT_LE(w, c.width) << what << ": the view asked for more than the host offered";
        EXPECT_LE(h, c.height) << what << ": the view asked for more than the host offered";
        EXPECT_TRUE(w == c.width || h == c.height) << what << ": the view took less than fits";
        EXPECT_NEAR(static_cast<double>(w) / h, static_cast<double>(kDesignWidth) / kDesignHeight, 0.01) << what;

        ASSERT_TRUE(session_->ForceEditorSize(c.width, c.height)) << what;
        session_->Run(400ms);
        session_->Window().Sync();
        std::string error;
        EXPECT_TRUE(session_->Window().WriteScreenshot(
            ScreenshotPath("editor-forced-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png"),
            error))
            << error;
        ExpectDrawn(what);
        const double o =
            std::min(static_cast<double>(c.width) / kDesignWidth, static_cast<double>(c.height) / kDesignHeight);
        const double left = (c.width - std::lround(kDesignWidth * o)) / 2;
        double x = 0, y = 0;
        ASSERT_TRUE(ControlPoint(lowest, x, y)) << what << ": the lowest control is not in the window";
        EXPECT_NEAR(x, left + x0 * o / scale0, 3.0) << what;
        EXPECT_NEAR(y, y0 * o / scale0, 3.0) << what << ": the design is not shown whole at its aspect";
    }
}

// The desktop's resources on the root window ("Xft.dpi" among them), set
// for a test and put back after it.
class RootResources {
public:
    RootResources() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) return;
        atom_ = XInternAtom(display_, "RESOURCE_MANAGER", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, DefaultRootWindow(display_), atom_, 0, 1 << 20, False, XA_STRING, &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr) {
            had_ = true;
            saved_.assign(reinterpret_cast<const char*>(data), count);
        }
        if (data != nullptr) XFree(data);
    }
    ~RootResources() {
        if (display_ == nullptr) return;
        if (had_)
            Set(saved_);
        else
            XDeleteProperty(display_, DefaultRootWindow(display_), atom_);
        XSync(display_, False);
        XCloseDisplay(display_);
    }
    bool Ready() const { return display_ != nullptr; }
    void Set(const std::string& text) {
        XChangeProperty(display_, DefaultRootWindow(display_), atom_, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        XSync(display_, False);
    }

private:
    Display* display_;
    Atom atom_ = 0;
    bool had_ = false;
    std::string saved_;
};

// Runs the render host's editor mode on a library (a process of its own, so
// that the plug-in reads the desktop's resources when it connects); its
// output lands in outputPath.
bool RunEditorMode(const char* library, const std::string& screenshot, const std::string& outputPath) {
    std::vector<std::string> args = {VEXHOLT_RENDER_TOOL, library,   "--editor", "--seconds", "1",
                                     "--screenshot",      screenshot};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The render host's own leak check is not this test's business (under
    // AddressSanitizer the GL stack's few bytes would fail the run).
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) environment.emplace_back(*e);
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A PNG file as 8-bit RGB rows.
bool ReadPngRgb(const std::string& path, int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    width = static_cast<int32_t>(image.width);
    height = static_cast<int32_t>(image.height);
    return true;
}

// At a desktop text scale other than 96 dpi the editor's size is scaled for
// the display; the window it reports keeps the design's aspect, and the
// editor paints all of it: no row or column of the host's (black) window
// shows at its bottom or right edge.
TEST(EditorSizeAtTextScales, TheEditorPaintsTheWholeWindowItReportsAtEachScale) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    RootResources resources;
    ASSERT_TRUE(resources.Ready());
    for (int32_t dpi : {110, 120}) {
        resources.Set("Xft.dpi:\t" + std::to_string(dpi) + "\n");
        for (const char* library : {VEXHOLT_PRODUCT_VST3, VEXHOLT_PRODUCT_VST2}) {
            const std::string format = std::string(library).find(".vst3") != std::string::npos ? "vst3" : "vst2";
            const std::string what = format + " at " + std::to_string(dpi) + " dpi";
            const std::string shot = ScreenshotPath("editor-" + format + "-" + std::to_string(dpi) + "dpi.png");
            const std::string output = ::testing::TempDir() + "vexholt_editor_" + format + ".txt";
            std::filesystem::remove(shot);
            ASSERT_TRUE(RunEditorMode(library, shot, output)) << what;
            std::ifstream in(output);
            std::stringstream text;
            text << in.rdbuf();
            int32_t reportedWidth = 0, reportedHeight = 0;
            const std::string lines = text.str();
            const std::size_t at = lines.find("editor open: ");
            ASSERT_NE(at, std::string::npos) << what << ": " << lines;
            ASSERT_EQ(std::sscanf(lines.c_str() + at, "editor open: %d x %d", &reportedWidth, &reportedHeight), 2);
            // The design's size for the scale, at its aspect.
            const int32_t width = static_cast<int32_t>(std::lround(kDesignWidth / 2 * dpi / 96.0));
            EXPECT_EQ(reportedWidth, width) << what;
            EXPECT_EQ(reportedHeight, width * kDesignHeight / kDesignWidth) << what;
            int32_t w = 0, h = 0;
            std::vector<uint8_t> rgb;
            ASSERT_TRUE(ReadPngRgb(shot, w, h, rgb)) << what << ": no screenshot " << shot;
            EXPECT_EQ(w, reportedWidth) << what << ": the host window is not the size the editor reports";
            EXPECT_EQ(h, reportedHeight) << what << ": the host window is not the size the editor reports";
            auto black = [&](int32_t x, int32_t y) {
                const uint8_t* px = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                return px[0] == 0 && px[1] == 0 && px[2] == 0;
            };
            int32_t lastRow = 0, lastColumn = 0;
            for (int32_t x = 0; x < w; ++x) lastRow += black(x, h - 1);
            for (int32_t y = 0; y < h; ++y) lastColumn += black(w - 1, y);
            EXPECT_LT(lastRow, w / 10) << what << ": the editor's last row is not painted (" << shot << ")";
            EXPECT_LT(lastColumn, h / 10) << what << ": the editor's last column is not painted (" << shot << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EditorSize, ::testing::Values(VEXHOLT_PRODUCT_VST3, VEXHOLT_PRODUCT_VST2),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find(".vst3") != std::string::npos ? "Vst3" : "Vst2";
                         });

}  // namespace

#endif

// The product editor's menus inside a host, through Vexholt.vst3 and
// Vexholt.so in an X11 host window under Xvfb: the settings menu (a right
// click on the editor's free area) and a knob's parameter menu (a right
// click on the knob) leave the host's loop running while they are open (a
// timer of the host keeps firing), and choosing an entry still does what it
// did: a zoom entry sizes the editor, "Default value" resets the knob. The
// windows the menus open reach the screen while the host's loop runs: the
// knob's "Help" shows the help box, which its button closes; the settings
// menu's "Save screenshot" opens the file window, and a typed name saves the
// editor's picture as a PNG file in the user's home, where the window starts
// ($HOME: a folder of the build's, see tools/render/CMakeLists.txt).
//
// A menu that ran a loop of its own inside the host's call would hold the
// host's thread until it closed: the user acts from a second thread, on a
// connection of its own, and every wait is bounded, so such a menu makes
// these tests fail rather than hang. Needs a display: run under
// scripts/with_xvfb.sh.
#include "EditorSession.h"
#include "HostPicture.h"
#include "PluginHost.h"

// Before Xlib, whose None macro breaks GoogleTest's headers.
#include <gtest/gtest.h>

#include "support/EditorHostUser.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

using namespace std::chrono_literals;
using testsupport::FakeUser;

// The design of the product's background; the editor opens at 100 %, half
// its pixels.
constexpr double kDesignWidth = 1280.0, kDesignHeight = 1180.0;
// The "Attack" knob's centre and a point of the free area, in design pixels.
constexpr double kAttackX = 828, kAttackY = 1085;
constexpr double kFreeX = 24, kFreeY = 1160;
// The settings menu's rows before its zoom entries: the four oversampling
// choices.
constexpr int32_t kRowsBeforeZoom = 4;
// "Save screenshot": after the five zoom entries, "Copy settings" and
// "Paste settings".
constexpr int32_t kScreenshotRow = kRowsBeforeZoom + 5 + 2;

// Asking about a window that goes meanwhile is an X error, which must not
// end the test: the errors of these questions are ignored.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
struct XErrorsIgnored {
    XErrorsIgnored() : previous(XSetErrorHandler(&IgnoreXError)) {}
    ~XErrorsIgnored() { XSetErrorHandler(previous); }
    int (*previous)(Display*, XErrorEvent*);
};

bool Shows(Display* display, Window window, XWindowAttributes* out = nullptr) {
    XErrorsIgnored ignored;
    XWindowAttributes attributes{};
    const bool known = XGetWindowAttributes(display, window, &attributes) != 0;
    XSync(display, False);
    if (out != nullptr) *out = attributes;
    return known && attributes.map_state == IsViewable;
}

// The screen's top-level windows that show.
std::vector<Window> ShownWindows(Display* display) {
    std::vector<Window> shown;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    {
        XErrorsIgnored ignored;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return shown;
    }
    for (unsigned i = 0; i < count; ++i)
        if (Shows(display, children[i])) shown.push_back(children[i]);
    if (children != nullptr) XFree(children);
    return shown;
}

// A window larger than a menu row that shows now and did not before.
Window NewWindow(Display* display, const std::vector<Window>& before) {
    for (Window w : ShownWindows(display)) {
        if (std::find(before.begin(), before.end(), w) != before.end()) continue;
        XWindowAttributes attributes{};
        if (Shows(display, w, &attributes) && attributes.width > 100 && attributes.height > 60) return w;
    }
    return 0;
}

// The window's pixels as rows of RGB bytes, and how many colours they hold.
bool WindowPicture(Display* display, Window window, int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) {
    XWindowAttributes attributes{};
    if (!Shows(display, window, &attributes)) return false;
    XErrorsIgnored ignored;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr) return false;
    width = attributes.width;
    height = attributes.height;
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            out[0] = static_cast<uint8_t>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
            out[1] = static_cast<uint8_t>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
            out[2] = static_cast<uint8_t>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    XDestroyImage(image);
    return true;
}

// A PNG file's size from its header (0 x 0 for anything else).
void PngSize(const std::string& path, uint32_t& width, uint32_t& height) {
    width = height = 0;
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return;
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return;
    width = (uint32_t{header[16]} << 24) | (uint32_t{header[17]} << 16) | (uint32_t{header[18]} << 8) | header[19];
    height = (uint32_t{header[20]} << 24) | (uint32_t{header[21]} << 16) | (uint32_t{header[22]} << 8) | header[23];
}

class EditorMenus : public ::testing::TestWithParam<const char*> {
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
        // Audio runs, as in a host that plays: the host's settings reach
        // the VST 3 processor with its blocks.
        ASSERT_TRUE(session_->StartAudio(error)) << error;
        ASSERT_TRUE(session_->OpenEditor(error)) << error;
        ASSERT_TRUE(session_->Run(10s, [&] {
            double brightness = 0;
            int32_t colours = 0;
            return session_->Window().Measure(brightness, colours) && colours > 64;
        })) << "the editor did not paint its window";
        testsupport::PinLoadedLibraries();
    }
    void TearDown() override {
        session_.reset();
        instance_.reset();
    }

    int32_t ToScreen(double design) const {
        return static_cast<int32_t>(std::lround(design * session_->EditorWidth() / kDesignWidth));
    }
    int32_t ParameterNamed(const std::string& name) {
        for (int32_t i = 0; i < instance_->Info().parameterCount; ++i)
            if (instance_->ParameterName(i) == name) return i;
        return -1;
    }

    struct MenuRun {
        bool opened = false;   // a menu window came up under the pointer
        bool hostRan = false;  // the host's timer fired while it was open
        bool closed = false;   // it went once the entry was chosen
    };
    // A right click at (x, y) of the editor opens a menu at the pointer; a
    // second user waits for it, then for the host's timer to fire while it
    // is open, and chooses the row `row` (from 0) with the arrow keys and
    // Return. The host's loop runs meanwhile (or stands, held by the menu).
    MenuRun RightClickMenu(int32_t x, int32_t y, int32_t row) {
        const unsigned long host = session_->Window().Id();
        user_.MoveTo(host, x, y);
        session_->Run(100ms);
        const Window before = user_.UnderPointer();
        std::atomic<int64_t> ticks{0};
        const int32_t timer = session_->Loop().AddHostTimer(10, [&] { ++ticks; });
        std::atomic<bool> done{false}, opened{false}, hostRan{false}, closed{false};
        std::thread hand([&] {
            FakeUser keys;
            Window menu = 0;
            const auto limit = std::chrono::steady_clock::now() + 30s;
            while (menu == 0 && std::chrono::steady_clock::now() < limit) {
                const Window under = keys.UnderPointer();
                if (under != 0 && under != before) menu = under;
                if (menu == 0) std::this_thread::sleep_for(20ms);
            }
            if (menu != 0) {
                opened = true;
                // Five ticks of the host's timer while the menu stays open.
                const int64_t at = ticks.load();
                const auto wait = std::chrono::steady_clock::now() + 5s;
                while (ticks.load() < at + 5 && std::chrono::steady_clock::now() < wait)
                    std::this_thread::sleep_for(10ms);
                hostRan = ticks.load() >= at + 5 && keys.UnderPointer() == menu;
                for (int32_t i = 0; i <= row; ++i) {
                    keys.Key(XK_Down);
                    std::this_thread::sleep_for(40ms);
                }
                keys.Key(XK_Return);
                const auto gone = std::chrono::steady_clock::now() + 30s;
                while (keys.UnderPointer() == menu && std::chrono::steady_clock::now() < gone)
                    std::this_thread::sleep_for(20ms);
                closed = keys.UnderPointer() != menu;
            }
            done = true;
        });
        user_.Button(true, 3);
        session_->Run(50ms);
        user_.Button(false, 3);
        session_->Run(90s, [&] { return done.load(); });
        hand.join();
        session_->Loop().RemoveHostWork(timer);
        session_->Run(300ms);
        return MenuRun{opened.load(), hostRan.load(), closed.load()};
    }

    // The window that shows now and did not before (0 after 20 s without).
    Window WaitForNewWindow(const std::vector<Window>& before) {
        Window shown = 0;
        session_->Run(20s, [&] { return (shown = NewWindow(user_.Connection(), before)) != 0; });
        return shown;
    }
    // The window once it is painted (more than a few colours), its picture
    // saved among the editor tests' screenshots.
    bool PaintedPicture(Window window, const std::string& name) {
        int32_t width = 0, height = 0, colours = 0;
        std::vector<uint8_t> rgb;
        session_->Run(10s, [&] {
            double brightness = 0;
            return WindowPicture(user_.Connection(), window, width, height, rgb) &&
                   render::MeasureRgb(rgb, brightness, colours) && colours > 16;
        });
        std::string error;
        render::WriteRgbPng(testsupport::EditorScreenshotPath(name + "-" + Tag() + ".png", VEXHOLT_EDITOR_SCREENSHOTS),
                            width, height, rgb, error);
        return colours > 16;
    }
    // A help box up: the host's timer keeps firing, and Return over it
    // presses its default button, which closes it.
    void ExpectTheBoxLeavesTheHostRunningAndClosesWithReturn(Window box);
    std::string Tag() const { return std::string(GetParam()).find(".vst3") != std::string::npos ? "vst3" : "vst2"; }

    FakeUser user_;
    render::PluginModule* module_ = nullptr;
    std::unique_ptr<render::PluginInstance> instance_;
    std::optional<render::EditorSession> session_;
};

TEST_P(EditorMenus, TheSettingsMenuLeavesTheHostLoopRunningAndItsZoomEntrySizesTheEditor) {
    const int32_t width = session_->EditorWidth();
    ASSERT_NEAR(width, kDesignWidth / 2, 1) << "the editor did not open at 100 %";
    // 75 %: the second zoom entry.
    const MenuRun run = RightClickMenu(ToScreen(kFreeX), ToScreen(kFreeY), kRowsBeforeZoom + 1);
    ASSERT_TRUE(run.opened) << "no settings menu opened";
    EXPECT_TRUE(run.hostRan) << "the settings menu stopped the host's loop while it was open";
    EXPECT_TRUE(run.closed) << "the settings menu stayed open after its entry was chosen";
    session_->Run(20s, [&] { return session_->EditorWidth() != width; });
    EXPECT_NEAR(session_->EditorWidth(), std::lround(kDesignWidth * 0.375), 1) << "75 % did not size the editor";
    EXPECT_NEAR(session_->EditorHeight(), std::lround(kDesignHeight * 0.375), 1) << "75 % did not size the editor";
}

TEST_P(EditorMenus, AKnobsParameterMenuLeavesTheHostLoopRunningAndDefaultValueResetsTheKnob) {
    const int32_t attack = ParameterNamed("Attack");
    ASSERT_GE(attack, 0);
    const auto index = static_cast<std::size_t>(attack);
    const double initial = session_->HostValues()[index];
    const double moved = initial > 0.5 ? initial - 0.3 : initial + 0.3;
    std::string error;
    ASSERT_TRUE(session_->SetHostValue(attack, moved, error)) << error;
    session_->Run(300ms);
    ASSERT_NEAR(session_->HostValues()[index], moved, 1e-6);
    // "Default value": the menu's first row.
    const MenuRun run = RightClickMenu(ToScreen(kAttackX), ToScreen(kAttackY), 0);
    ASSERT_TRUE(run.opened) << "no parameter menu opened";
    EXPECT_TRUE(run.hostRan) << "the parameter menu stopped the host's loop while it was open";
    EXPECT_TRUE(run.closed) << "the parameter menu stayed open after its entry was chosen";
    session_->Run(20s, [&] { return std::fabs(session_->HostValues()[index] - moved) > 1e-6; });
    EXPECT_NEAR(session_->HostValues()[index], initial, 1e-6) << "\"Default value\" did not reset the knob";
    EXPECT_NEAR(instance_->GetParameter(attack), initial, 1e-6) << "the plug-in's own value";
}

TEST_P(EditorMenus, HelpInAKnobsMenuShowsTheHelpBoxWhichItsButtonCloses) {
    const std::vector<Window> before = ShownWindows(user_.Connection());
    // "Help": the menu's second row.
    const MenuRun run = RightClickMenu(ToScreen(kAttackX), ToScreen(kAttackY), 1);
    ASSERT_TRUE(run.opened) << "no parameter menu opened";
    EXPECT_TRUE(run.closed) << "the parameter menu stayed open after its entry was chosen";
    const Window box = WaitForNewWindow(before);
    ASSERT_NE(box, 0u) << "no help box came up";
    EXPECT_TRUE(PaintedPicture(box, "editor-menus-help")) << "the help box shows nothing";
    ExpectTheBoxLeavesTheHostRunningAndClosesWithReturn(box);
}

// A host with keyboard pass-through lets the editor's window take its keys
// from the server: F1 over a knob just clicked shows the knob's help.
TEST_P(EditorMenus, F1OverAClickedKnobShowsItsHelp) {
    const std::vector<Window> before = ShownWindows(user_.Connection());
    user_.MoveTo(session_->Window().Id(), ToScreen(kAttackX), ToScreen(kAttackY));
    session_->Run(100ms);
    user_.Button(true, 1);
    session_->Run(50ms);
    user_.Button(false, 1);
    session_->Run(300ms);
    user_.Key(XK_F1);
    const Window box = WaitForNewWindow(before);
    ASSERT_NE(box, 0u) << "F1 showed no help box";
    EXPECT_TRUE(PaintedPicture(box, "editor-f1-help")) << "the help box shows nothing";
    ExpectTheBoxLeavesTheHostRunningAndClosesWithReturn(box);
}

void EditorMenus::ExpectTheBoxLeavesTheHostRunningAndClosesWithReturn(Window box) {
    // The host's loop runs while the box is up: the box is not modal there.
    std::atomic<int64_t> ticks{0};
    const int32_t timer = session_->Loop().AddHostTimer(10, [&] { ++ticks; });
    session_->Run(20s, [&] { return ticks.load() >= 5; });
    session_->Loop().RemoveHostWork(timer);
    EXPECT_GE(ticks.load(), 5) << "the help box stopped the host's loop";
    // Its one button, "Close", is the default: Return over the box presses it.
    XWindowAttributes attributes{};
    ASSERT_TRUE(Shows(user_.Connection(), box, &attributes));
    user_.MoveTo(box, attributes.width / 2, attributes.height / 2);
    session_->Run(100ms);
    user_.Key(XK_Return);
    session_->Run(20s, [&] { return !Shows(user_.Connection(), box); });
    EXPECT_FALSE(Shows(user_.Connection(), box)) << "the help box did not close with its button";
}

TEST_P(EditorMenus, SaveScreenshotOpensTheFileWindowAndATypedNameSavesTheEditorsPicture) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const std::string name = "editorshot" + Tag();
    const std::filesystem::path saved = std::filesystem::path(home) / (name + ".png");
    std::filesystem::remove(saved);
    const std::vector<Window> before = ShownWindows(user_.Connection());
    const MenuRun run = RightClickMenu(ToScreen(kFreeX), ToScreen(kFreeY), kScreenshotRow);
    ASSERT_TRUE(run.opened) << "no settings menu opened";
    EXPECT_TRUE(run.closed) << "the settings menu stayed open after its entry was chosen";
    const Window files = WaitForNewWindow(before);
    ASSERT_NE(files, 0u) << "no file window came up";
    EXPECT_TRUE(PaintedPicture(files, "editor-menus-file-window")) << "the file window shows nothing";
    // The host's loop runs while it is up: it is not modal there.
    std::atomic<int64_t> ticks{0};
    const int32_t timer = session_->Loop().AddHostTimer(10, [&] { ++ticks; });
    session_->Run(20s, [&] { return ticks.load() >= 5; });
    session_->Loop().RemoveHostWork(timer);
    EXPECT_GE(ticks.load(), 5) << "the file window stopped the host's loop";
    // The name field has the focus (the window starts in the home folder);
    // Return presses the default button, "Ok".
    XWindowAttributes attributes{};
    ASSERT_TRUE(Shows(user_.Connection(), files, &attributes));
    user_.MoveTo(files, attributes.width / 2, attributes.height / 2);
    session_->Run(100ms);
    for (char c : name) {
        const char key[2] = {c, 0};
        user_.Key(XStringToKeysym(key));
        session_->Run(30ms);
    }
    PaintedPicture(files, "editor-menus-file-window-named");
    user_.Key(XK_Return);
    session_->Run(20s, [&] { return std::filesystem::exists(saved) && !Shows(user_.Connection(), files); });
    EXPECT_FALSE(Shows(user_.Connection(), files)) << "the file window stayed open";
    ASSERT_TRUE(std::filesystem::exists(saved)) << "no picture at " << saved;
    uint32_t width = 0, height = 0;
    PngSize(saved.string(), width, height);
    EXPECT_EQ(width, static_cast<uint32_t>(session_->EditorWidth())) << "not the editor's picture";
    EXPECT_EQ(height, static_cast<uint32_t>(session_->EditorHeight())) << "not the editor's picture";
    // A drawn editor, not an empty frame: its picture packs to tens of KB.
    EXPECT_GT(std::filesystem::file_size(saved), 20000u);
}

INSTANTIATE_TEST_SUITE_P(Formats, EditorMenus, ::testing::Values(VEXHOLT_PRODUCT_VST3, VEXHOLT_PRODUCT_VST2),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find(".vst3") != std::string::npos ? "Vst3" : "Vst2";
                         });

}  // namespace

#endif

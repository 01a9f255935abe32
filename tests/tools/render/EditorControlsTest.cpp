// Every control of the product's editor, driven as a user drives it, through
// Vexholt.vst3 and Vexholt.so loaded as hosts load them: the editor in an X11
// window of the host while audio runs, XTest input at the controls' painted
// centres. After each action four checks, reported by control and letter:
//   (a) the value the host holds for every parameter (what it shows,
//       automates and stores) equals the plug-in's own;
//   (b) the editor's picture shows those values: it equals the picture of an
//       editor opened on a fresh instance given only the host's values, and
//       the order strip shows the order that plays;
//   (c) the sound equals that of a fresh instance given only the host's
//       values (a null test);
//   (d) the state the host saves, loaded into a new instance, plays the same.
// The oversampling choice is no host parameter but part of the saved state:
// after the panel's switch chose one, the fresh instances of (b) and (c)
// start from a state that carries the same choice, and the host must have
// heard of the latency it brings.
// One table of actions drives one loop. Needs a display: run under
// scripts/with_xvfb.sh.
#include "EditorSession.h"
#include "PluginHost.h"

// Before Xlib, whose None macro breaks GoogleTest's headers.
#include <gtest/gtest.h>

#include "core/containers/KItemOrder.h"
#include "support/EditorHostUser.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

using namespace std::chrono_literals;
using testsupport::FakeUser;

// The editor's design: positions in pixels of its 1280 x 1180 background,
// which the editor shows at half size at 100 % (data/product/plugin.xml and
// the sizes of its images).
constexpr double kDesignWidth = 1280.0, kDesignHeight = 1180.0;
struct DesignRect {
    double x, y, w, h;
};
// The strip: four tiles of 110 x 48 side by side.
constexpr DesignRect kStrip{420, 730, 440, 48};
constexpr int32_t kTiles = 4;
// The pad and its dot.
constexpr DesignRect kPad{392, 215, 494, 494};
// The sliders' thumbs (96 x 128) run over 570 pixels.
constexpr double kThumbHeight = 128.0, kSliderTravel = 570.0;
// The value texts the editor shows under (or, for the pad, in) the
// controls, by parameter.
struct ValueText {
    const char* parameter;
    DesignRect rect;
};
constexpr ValueText kValueTexts[] = {
    {"X", {540, 673, 92, 28}},
    {"Y", {662, 673, 92, 28}},
    {"Input gain", {64, 758, 190, 32}},
    {"Dry/wet", {225, 1117, 160, 32}},
    {"Output gain", {1014, 758, 200, 32}},
    {"Turbo", {751, 970, 140, 28}},
    {"Saturator", {934, 970, 140, 28}},
    {"Link", {659, 1143, 110, 26}},
    {"Attack", {773, 1143, 110, 26}},
    {"Release", {888, 1143, 110, 26}},
    {"HP", {1002, 1143, 110, 26}},
    {"LP", {1116, 1143, 110, 26}},
};
const DesignRect* ValueTextOf(const std::string& parameter) {
    for (const ValueText& v : kValueTexts)
        if (parameter == v.parameter) return &v.rect;
    return nullptr;
}
// Painted regions that follow the audio, not the parameters: the six meters,
// and the top bar, which shows the A/B slot, the preset's name and undo's
// state (none of them parameters a host holds).
constexpr DesignRect kMoving[] = {{161, 266, 48, 472}, {1122, 266, 48, 472}, {322, 234, 48, 224}, {907, 234, 48, 224},
                                  {322, 473, 48, 224}, {907, 473, 48, 224},  {0, 0, 1280, 150}};
// A point of the editor's free area (the settings menu opens there).
constexpr double kFreeX = 24, kFreeY = 1160;

enum class Gesture {
    kDrag,    // press at the point, move by (dx, dy), release
    kSlider,  // a slider: pressed on its thumb (where the value puts it)
    kPadX,    // the pad's dot, dragged by (dx, dy)
    kPadY,
    kTile,          // the tile at position `from` dropped on position `to`
    kClick,         // press and release at the point
    kHostSets,      // not the editor: the host sets the parameter to `value`
    kZoom,          // the settings menu's zoom entry `from` (0 = 50 % ... 4 = 200 %)
    kWheel,         // `from` notches of the wheel at the point (positive: away from the user)
    kKeys,          // a click on the control, then `from` presses of the up arrow (down when negative)
    kEscape,        // a drag by (dx, dy) given up with Escape before the release: nothing changes
    kType,          // a double click on the value text, `typed` and Enter in the dialog that opens
    kGearZoom,      // a click on the gear at the point opens the settings menu; its zoom entry `from`
    kOversampling,  // a click on the oversampling switch's segment at the point: 2 to the `from` times
};

struct Action {
    const char* label;
    Gesture gesture;
    const char* parameter;  // the parameter the control is bound to ("" for none)
    double x = 0, y = 0;    // the control's centre in design pixels
    double dx = 0, dy = 0;  // the drag in screen pixels
    int32_t from = 0, to = 0;
    double value = 0;
    const char* typed = "";  // kType: the text typed; the value's text the host then shows
    const char* shows = "";  // (empty: the value stays, and the editor says why)
};

constexpr double kZoomPercent[] = {50, 75, 100, 150, 200};

// Knobs' centres are their position plus half their frame; buttons' the same.
const std::vector<Action>& Actions() {
    static const std::vector<Action> actions = {
        {"Input gain fader", Gesture::kSlider, "Input gain", 132, 0, 0, -40},
        {"Output gain fader", Gesture::kSlider, "Output gain", 1088, 0, 0, 30},
        {"Dry/wet knob", Gesture::kDrag, "Dry/wet", 305, 969, 0, 50},
        {"Turbo knob", Gesture::kDrag, "Turbo", 821, 884, 0, -50},
        {"Saturator knob", Gesture::kDrag, "Saturator", 1004, 884, 0, -40},
        {"Link knob", Gesture::kDrag, "Link", 714, 1085, 0, 40},
        {"Attack knob", Gesture::kDrag, "Attack", 828, 1085, 0, -40},
        {"Release knob", Gesture::kDrag, "Release", 943, 1085, 0, 40},
        {"HP knob", Gesture::kDrag, "HP", 1057, 1085, 0, -40},
        {"LP knob", Gesture::kDrag, "LP", 1171, 1085, 0, 40},
        {"Attack wheel", Gesture::kWheel, "Attack", 828, 1085, 0, 0, 3},
        {"Release arrow keys", Gesture::kKeys, "Release", 943, 1085, 0, 0, -2},
        {"Turbo drag given up", Gesture::kEscape, "Turbo", 821, 884, 0, -60},
        {"Input gain typed -6", Gesture::kType, "Input gain", 159, 774, 0, 0, 0, 0, 0, "-6", "-6.00 dB"},
        {"Input gain typed abc", Gesture::kType, "Input gain", 159, 774, 0, 0, 0, 0, 0, "abc", ""},
        {"HP typed 120 Hz", Gesture::kType, "HP", 1057, 1156, 0, 0, 0, 0, 0, "120 Hz", "120.0 Hz"},
        {"Pad X axis", Gesture::kPadX, "X", 0, 0, 60, 0},
        {"Pad Y axis", Gesture::kPadY, "Y", 0, 0, 0, -70},
        {"Order tile 1 to 4", Gesture::kTile, "Order", 0, 0, 0, 0, 0, 3},
        {"Order tile 4 to 2", Gesture::kTile, "Order", 0, 0, 0, 0, 3, 1},
        {"Order tile 3 to 1", Gesture::kTile, "Order", 0, 0, 0, 0, 2, 0},
        {"Order from the host (code 17)", Gesture::kHostSets, "Order", 0, 0, 0, 0, 0, 0, 17.5 / 24.0},
        {"Bypass Stress", Gesture::kClick, "Bypass Stress", 346, 218},
        {"Bypass VariMu", Gesture::kClick, "Bypass VariMu", 932, 218},
        {"Bypass 76", Gesture::kClick, "Bypass 76", 346, 480},
        {"Bypass DB160", Gesture::kClick, "Bypass DB160", 933, 481},
        {"B", Gesture::kClick, "", 167, 103},
        {"A", Gesture::kClick, "", 99, 103},
        {"Copy A to B", Gesture::kClick, "", 273, 103},
        {"B after the copy", Gesture::kClick, "", 167, 103},
        {"Undo", Gesture::kClick, "", 902, 103},
        {"Redo", Gesture::kClick, "", 969, 103},
        {"Next preset", Gesture::kClick, "", 825, 103},
        {"Previous preset", Gesture::kClick, "", 382, 103},
        {"Bypass", Gesture::kClick, "Bypass", 1078, 103},
        {"Bypass off", Gesture::kClick, "Bypass", 1078, 103},
        // The switch's four segments of 42 pixels from x 470, y 1056 to 1102.
        {"Oversampling 4x", Gesture::kOversampling, "", 470 + 42 * 2.5, 1079, 0, 0, 2},
        {"Oversampling 1x", Gesture::kOversampling, "", 470 + 42 * 0.5, 1079, 0, 0, 0},
        {"Gear: settings menu, 75%", Gesture::kGearZoom, "", 1187, 103, 0, 0, 1},
        {"Zoom 50%", Gesture::kZoom, "", 0, 0, 0, 0, 0},
        {"Zoom 75%", Gesture::kZoom, "", 0, 0, 0, 0, 1},
        {"Zoom 150%", Gesture::kZoom, "", 0, 0, 0, 0, 3},
        {"Zoom 200%", Gesture::kZoom, "", 0, 0, 0, 0, 4},
        {"Zoom 100%", Gesture::kZoom, "", 0, 0, 0, 0, 2},
    };
    return actions;
}

// The order code that plays for the host's "Order" value: the 24 orders of
// the four models over 0..1, the value times the largest code (23) rounded
// to the nearest, so 0 plays the first order and 1 the last.
int32_t PlayingOrderCode(double value) {
    return static_cast<int32_t>(std::nearbyint(std::clamp(value, 0.0, 1.0) * 23.0));
}

std::vector<int32_t> OrderOfCode(int32_t code) {
    KItemOrder order;
    order.SetCount(kTiles);
    order.SetCode(code);
    std::vector<int32_t> items;
    for (int32_t p = 0; p < kTiles; ++p) items.push_back(order.At(p));
    return items;
}

std::string OrderText(const std::vector<int32_t>& items) {
    static const char* const kNames[] = {"Stress", "VariMu", "76", "DB160"};
    std::string s;
    for (int32_t item : items) s += (s.empty() ? "" : ",") + std::string(item >= 0 && item < 4 ? kNames[item] : "?");
    return s;
}

struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int32_t x, int32_t y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// The tile at position p of a picture of the editor at 100 %.
std::vector<int32_t> TileCrop(const Picture& picture, int32_t p) {
    std::vector<int32_t> crop;
    const int32_t x0 = static_cast<int32_t>(std::lround((kStrip.x + p * kStrip.w / kTiles) / 2));
    const int32_t y0 = static_cast<int32_t>(std::lround(kStrip.y / 2));
    const int32_t w = static_cast<int32_t>(kStrip.w / kTiles / 2), h = static_cast<int32_t>(kStrip.h / 2);
    for (int32_t y = y0 + 2; y < y0 + h - 2 && y < picture.height; ++y)
        for (int32_t x = x0 + 2; x < x0 + w - 2 && x < picture.width; ++x)
            for (int c = 0; c < 3; ++c) crop.push_back(picture.At(x, y)[c]);
    return crop;
}

int64_t CropDistance(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    if (a.size() != b.size()) return INT64_MAX;
    int64_t d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
    return d;
}

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
// About 0.34 s: long enough for every model to compress and release.
constexpr int32_t kRenderBlocks = 32;

// A steady pair of tones loud enough that every model works on them, and a
// burst in the middle for the attack and release.
void TestInput(std::vector<float>& left, std::vector<float>& right) {
    const std::size_t n = static_cast<std::size_t>(kBlock) * kRenderBlocks;
    left.assign(n, 0.0f);
    right.assign(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double level = i > n / 3 && i < n / 2 ? 0.9 : 0.3;
        left[i] = static_cast<float>(level * std::sin(2.0 * std::numbers::pi * 220.0 * t));
        right[i] = static_cast<float>(level * std::sin(2.0 * std::numbers::pi * 331.0 * t + 0.4));
    }
}

// The instance started from rest, then the test input through it. The first
// start, one block and a stop put every setting given before in place, so an
// instance given its values just now starts as one that has had them long.
bool RenderOnThisThread(render::PluginInstance& instance, std::vector<float>& out, std::string& error) {
    std::vector<float> in[2];
    TestInput(in[0], in[1]);
    std::vector<float> o[2] = {std::vector<float>(in[0].size()), std::vector<float>(in[0].size())};
    std::vector<float> silence(kBlock, 0.0f), scratch[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    if (!instance.Start(kRate, kBlock, 120.0, error)) return false;
    {
        const float* ins[2] = {silence.data(), silence.data()};
        float* outs[2] = {scratch[0].data(), scratch[1].data()};
        instance.Process(ins, outs, 2, kBlock);
    }
    instance.Stop();
    if (!instance.Start(kRate, kBlock, 120.0, error)) return false;
    for (int32_t b = 0; b < kRenderBlocks; ++b) {
        const std::size_t at = static_cast<std::size_t>(b) * kBlock;
        const float* ins[2] = {in[0].data() + at, in[1].data() + at};
        float* outs[2] = {o[0].data() + at, o[1].data() + at};
        instance.Process(ins, outs, 2, kBlock);
    }
    instance.Stop();
    out = o[0];
    out.insert(out.end(), o[1].begin(), o[1].end());
    return true;
}

// The render from rest on a thread of its own, as a host runs audio: the
// plug-in takes a thread that has run blocks for an audio thread, whose
// parameter changes never wait for its locks, and the test's own thread goes
// on setting host values as a host's editor thread does.
bool RenderFromRest(render::PluginInstance& instance, std::vector<float>& out, std::string& error) {
    bool rendered = false;
    std::thread audio([&] { rendered = RenderOnThisThread(instance, out, error); });
    audio.join();
    return rendered;
}

// The largest difference of two renders, in dBFS (-400 for none).
double DifferenceDb(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return 0.0;
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<double>(a[i]) - static_cast<double>(b[i])));
    return largest > 0 ? 20.0 * std::log10(largest) : -400.0;
}

constexpr double kNullDb = -100.0;

class EditorControls : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr || !user_.Ready()) GTEST_SKIP() << "no X display";
        std::string error;
        module_ = testsupport::HeldModule(GetParam(), error);
        ASSERT_NE(module_, nullptr) << error;
        instance_ = module_->CreateInstance(error);
        ASSERT_TRUE(instance_) << error;
        session_.emplace(*instance_);
        ASSERT_TRUE(session_->StartAudio(error)) << error;
        ASSERT_TRUE(OpenAndWaitForPaint(*session_, error)) << error;
        testsupport::PinLoadedLibraries();
    }
    void TearDown() override {
        session_.reset();
        instance_.reset();
    }
    const char* Format() const {
        return std::string(GetParam()).find(".vst3") != std::string::npos ? "VST 3" : "VST 2";
    }

    static bool OpenAndWaitForPaint(render::EditorSession& session, std::string& error) {
        if (!session.OpenEditor(error)) return false;
        // Drawn when the window shows many colours (a black window has one).
        const bool drawn = session.Run(10s, [&] {
            double brightness = 0;
            int32_t colours = 0;
            return session.Window().Measure(brightness, colours) && colours > 64;
        });
        if (!drawn) error = "the editor did not paint its window";
        return drawn;
    }
    // The picture once it has held still for three looks in a row outside
    // the regions that follow the audio (at most a few seconds).
    static Picture SettledPicture(render::EditorSession& session) {
        Picture last;
        int32_t same = 0;
        session.Run(10s, [&] {
            Picture now;
            if (!session.Window().ReadRgb(now.width, now.height, now.rgb)) return false;
            same =
                now.width == last.width && now.height == last.height && DifferingPixels(now, last) == 0 ? same + 1 : 0;
            last = std::move(now);
            session.Run(40ms);
            return same >= 3;
        });
        return last;
    }
    // Pixels that differ clearly, outside the regions that follow the audio.
    static int64_t DifferingPixels(const Picture& a, const Picture& b) {
        if (a.width != b.width || a.height != b.height) return static_cast<int64_t>(a.width) * a.height + 1;
        const double scale = a.width / kDesignWidth;
        int64_t n = 0;
        for (int32_t y = 0; y < a.height; ++y)
            for (int32_t x = 0; x < a.width; ++x) {
                const double dx = x / scale, dy = y / scale;
                bool moving = false;
                for (const DesignRect& r : kMoving)
                    moving = moving || (dx >= r.x - 4 && dx < r.x + r.w + 4 && dy >= r.y - 4 && dy < r.y + r.h + 4);
                if (moving) continue;
                const uint8_t *p = a.At(x, y), *q = b.At(x, y);
                if (std::abs(p[0] - q[0]) > 24 || std::abs(p[1] - q[1]) > 24 || std::abs(p[2] - q[2]) > 24) ++n;
            }
        return n;
    }

    int32_t ParameterNamed(const std::string& name) const {
        const int32_t count = instance_->Info().parameterCount;
        for (int32_t i = 0; i < count; ++i)
            if (instance_->ParameterName(i) == name) return i;
        return -1;
    }
    double Scale() const { return session_->EditorWidth() / kDesignWidth; }
    int32_t ToScreen(double design) const { return static_cast<int32_t>(std::lround(design * Scale())); }

    void Settle() { session_->Run(40ms); }
    // The pointer leaves the editor, so that no hover shows in its picture.
    void PointerAway() {
        user_.MoveTo(session_->Window().Id(), -40, -40);
        Settle();
    }
    void Drag(int32_t x, int32_t y, double dx, double dy) {
        const unsigned long window = session_->Window().Id();
        user_.MoveTo(window, x, y);
        Settle();
        user_.Button(true);
        Settle();
        constexpr int kSteps = 12;
        for (int step = 1; step <= kSteps; ++step) {
            user_.MoveTo(window, x + static_cast<int>(std::lround(dx * step / kSteps)),
                         y + static_cast<int>(std::lround(dy * step / kSteps)));
            session_->Run(15ms);
        }
        // Released once the editor has followed the pointer (a tile that
        // slides into its gap, a knob that repaints).
        SettledPicture(*session_);
        user_.Button(false);
        Settle();
    }
    void Click(int32_t x, int32_t y, unsigned int button = 1) {
        user_.MoveTo(session_->Window().Id(), x, y);
        Settle();
        user_.Button(true, button);
        session_->Run(60ms);
        user_.Button(false, button);
        Settle();
    }
    // The settings menu opens on a right click in the free area, in a popup
    // window of its own; its entries are the definition's four oversampling
    // choices, then the five zoom sizes. The entry is clicked at the middle
    // of its painted caption by a second user (a thread with a connection
    // of its own): a menu that ran a loop of its own inside the host's
    // callback would hold the host's thread until it closes. Meanwhile a
    // timer of the host notes whether the host's loop kept running.
    // With a gear at (gearX, gearY) the menu opens from a left click on it.
    void ChooseZoom(int32_t entry, std::string& note, const Action* gear = nullptr) {
        std::atomic<int64_t> ticks{0};
        const int32_t timer = session_->Loop().AddHostTimer(10, [&] { ++ticks; });
        std::atomic<bool> clicked{false}, hostStood{false}, sawMenu{false};
        std::thread second([&] {
            FakeUser user;
            // Generous: the first open builds the menu and its texts, which
            // a loaded machine makes slow.
            const auto until = std::chrono::steady_clock::now() + 40s;
            while (std::chrono::steady_clock::now() < until && !clicked) {
                unsigned long popup = 0;
                Picture menu;
                const bool shown = FindPopup(user.Connection(), session_->Window().Id(), popup, menu);
                if (popup != 0) sawMenu = true;
                if (shown) {
                    const std::vector<int32_t> rows = CaptionRows(menu);
                    const std::size_t wanted = static_cast<std::size_t>(4 + entry);
                    if (rows.size() > wanted) {
                        // Five ticks of the host's timer while the menu is
                        // open, waited for a bounded time.
                        const int64_t at = ticks.load();
                        const auto wait = std::chrono::steady_clock::now() + 5s;
                        while (ticks.load() < at + 5 && std::chrono::steady_clock::now() < wait)
                            std::this_thread::sleep_for(10ms);
                        hostStood = ticks.load() < at + 5;
                        user.MoveTo(popup, menu.width / 3, rows[wanted]);
                        std::this_thread::sleep_for(100ms);
                        user.Button(true);
                        std::this_thread::sleep_for(60ms);
                        user.Button(false);
                        clicked = true;
                    }
                }
                std::this_thread::sleep_for(50ms);
            }
        });
        const int32_t before = session_->EditorWidth();
        if (gear != nullptr)
            Click(ToScreen(gear->x), ToScreen(gear->y));
        else
            Click(ToScreen(kFreeX), ToScreen(kFreeY), 3);
        session_->Run(38s, [&] { return clicked.load(); });
        second.join();
        session_->Loop().RemoveHostWork(timer);
        if (!clicked) {
            note = sawMenu ? "the settings menu came up without its zoom entries showing"
                           : "the settings menu did not open";
            user_.Key(XK_Escape);
            return;
        }
        if (hostStood) note = "the settings menu stopped the host's loop while it was open";
        // The editor takes its new size through the host.
        session_->Run(3s, [&] { return session_->EditorWidth() != before; });
        session_->Run(300ms);
    }
    // The topmost popup window (override-redirect, shown) but the host's, and
    // its pixels; true once its captions show.
    static bool FindPopup(Display* display, unsigned long host, unsigned long& popup, Picture& picture) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        popup = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (children[i] != host && XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
                a.override_redirect && a.width > 32 && a.height > 32)
                popup = children[i];
        }
        if (children != nullptr) XFree(children);
        if (popup == 0) return false;
        XWindowAttributes a{};
        XGetWindowAttributes(display, popup, &a);
        XImage* image = XGetImage(display, popup, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        picture.width = a.width;
        picture.height = a.height;
        picture.rgb.resize(static_cast<std::size_t>(a.width) * a.height * 3);
        for (int32_t y = 0; y < a.height; ++y)
            for (int32_t x = 0; x < a.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                uint8_t* out = &picture.rgb[(static_cast<std::size_t>(y) * a.width + x) * 3];
                out[0] = static_cast<uint8_t>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
                out[1] = static_cast<uint8_t>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
                out[2] = static_cast<uint8_t>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            }
        XDestroyImage(image);
        return CaptionRows(picture).size() > 8;
    }
    // The middles of the bands of rows that hold caption text (bright
    // pixels right of the icon column), top to bottom.
    static std::vector<int32_t> CaptionRows(const Picture& menu) {
        std::vector<int32_t> middles;
        int32_t start = -1;
        const int32_t x0 = std::min(menu.width, 24), x1 = std::min(menu.width, 120);
        for (int32_t y = 0; y <= menu.height; ++y) {
            bool text = false;
            for (int32_t x = x0; y < menu.height && x < x1 && !text; ++x) {
                const uint8_t* p = menu.At(x, y);
                text = p[0] + p[1] + p[2] > 400;
            }
            if (text && start < 0) start = y;
            if (!text && start >= 0) {
                middles.push_back((start + y - 1) / 2);
                start = -1;
            }
        }
        return middles;
    }

    // The shown top-level windows but the host's and the popups, bottom to top.
    std::vector<unsigned long> TopWindows() {
        Display* display = user_.Connection();
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<unsigned long> shown;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return shown;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (children[i] != session_->Window().Id() && XGetWindowAttributes(display, children[i], &a) &&
                a.map_state == IsViewable && !a.override_redirect && a.width > 32 && a.height > 32)
                shown.push_back(children[i]);
        }
        if (children != nullptr) XFree(children);
        return shown;
    }
    // The topmost shown window that `before` did not have (0: none).
    unsigned long NewWindow(const std::vector<unsigned long>& before) {
        const std::vector<unsigned long> now = TopWindows();
        for (auto it = now.rbegin(); it != now.rend(); ++it)
            if (std::find(before.begin(), before.end(), *it) == before.end()) return *it;
        return 0;
    }
    bool Shown(unsigned long window) {
        const std::vector<unsigned long> now = TopWindows();
        return std::find(now.begin(), now.end(), window) != now.end();
    }
    // Enter in a window of the editor's (the pointer in it takes the keys
    // under a bare Xvfb); true once it has gone.
    bool EnterIn(unsigned long window) {
        XWindowAttributes a{};
        XGetWindowAttributes(user_.Connection(), window, &a);
        user_.MoveTo(window, a.width / 2, a.height / 4);
        session_->Run(100ms);
        user_.Key(XK_Return);
        return session_->Run(5s, [&] { return !Shown(window); });
    }
    // A double click on the value text opens the value dialog; the text is
    // typed over the selected value and Enter takes it. A text that is no
    // value gets a message, which Enter closes.
    void TypeValue(const Action& action, std::string& note) {
        const std::vector<unsigned long> before = TopWindows();
        const unsigned long host = session_->Window().Id();
        user_.MoveTo(host, ToScreen(action.x), ToScreen(action.y));
        Settle();
        for (int click = 0; click < 2; ++click) {
            user_.Button(true);
            session_->Run(20ms);
            user_.Button(false);
            session_->Run(20ms);
        }
        unsigned long dialog = 0;
        session_->Run(10s, [&] { return (dialog = NewWindow(before)) != 0; });
        if (dialog == 0) {
            note = "a double click on the value text opened no dialog";
            return;
        }
        session_->Run(300ms);
        XWindowAttributes a{};
        XGetWindowAttributes(user_.Connection(), dialog, &a);
        // Over the field at the top, where no help bubble opens (one left
        // over the piano would lie over the next popup menu).
        user_.MoveTo(dialog, a.width / 2, std::min(a.height / 4, 34));
        session_->Run(100ms);
        for (const char* c = action.typed; *c != 0; ++c) {
            user_.Key(static_cast<unsigned long>(static_cast<unsigned char>(*c)));
            session_->Run(20ms);
        }
        session_->Run(300ms);
        user_.Key(XK_Return);
        if (!session_->Run(5s, [&] { return !Shown(dialog); })) {
            note = "the value dialog stayed open after Enter";
            return;
        }
        if (action.shows[0] != 0) return;
        unsigned long message = 0;
        session_->Run(5s, [&] { return (message = NewWindow(before)) != 0; });
        if (message == 0)
            note = "the refused text got no message";
        else if (!EnterIn(message))
            note = "the message about the refused text did not close on Enter";
    }

    void Perform(const Action& action, std::string& note) {
        const int32_t index = action.parameter[0] != 0 ? ParameterNamed(action.parameter) : -1;
        const std::vector<double>& host = session_->HostValues();
        const double value = index >= 0 ? host[static_cast<std::size_t>(index)] : 0.0;
        switch (action.gesture) {
        case Gesture::kDrag: Drag(ToScreen(action.x), ToScreen(action.y), action.dx, action.dy); break;
        case Gesture::kSlider: {
            const double y = 210 + kThumbHeight / 2 + (1.0 - value) * (kSliderTravel - kThumbHeight);
            Drag(ToScreen(action.x), ToScreen(y), action.dx, action.dy);
            break;
        }
        case Gesture::kPadX:
        case Gesture::kPadY: {
            const double x = kPad.x + host[static_cast<std::size_t>(ParameterNamed("X"))] * kPad.w;
            const double y = kPad.y + (1.0 - host[static_cast<std::size_t>(ParameterNamed("Y"))]) * kPad.h;
            Drag(ToScreen(x), ToScreen(y), action.dx, action.dy);
            break;
        }
        case Gesture::kTile: {
            const double tile = kStrip.w / kTiles;
            const double y = kStrip.y + kStrip.h / 2;
            const double from = kStrip.x + tile * (action.from + 0.5), to = kStrip.x + tile * (action.to + 0.5);
            Drag(ToScreen(from), ToScreen(y), ToScreen(to) - ToScreen(from), 0);
            break;
        }
        case Gesture::kClick: Click(ToScreen(action.x), ToScreen(action.y)); break;
        case Gesture::kHostSets: {
            std::string error;
            if (!session_->SetHostValue(index, action.value, error)) note = error;
            break;
        }
        case Gesture::kZoom: ChooseZoom(action.from, note); break;
        case Gesture::kGearZoom: ChooseZoom(action.from, note, &action); break;
        case Gesture::kOversampling:
            Click(ToScreen(action.x), ToScreen(action.y));
            oversampling_ = action.from;
            // The plug-in tells the host of the new latency, which the host
            // reads from its own thread (VST 3: restartComponent).
            session_->Run(3s, [&] { return instance_->LatencyNotices() != noticesBefore_; });
            break;
        case Gesture::kWheel:
            user_.MoveTo(session_->Window().Id(), ToScreen(action.x), ToScreen(action.y));
            Settle();
            for (int32_t n = 0; n < std::abs(action.from); ++n) {
                user_.Button(true, action.from > 0 ? 4 : 5);
                user_.Button(false, action.from > 0 ? 4 : 5);
                session_->Run(20ms);
            }
            break;
        case Gesture::kKeys:
            Click(ToScreen(action.x), ToScreen(action.y));
            for (int32_t n = 0; n < std::abs(action.from); ++n) {
                user_.Key(action.from > 0 ? XK_Up : XK_Down);
                session_->Run(20ms);
            }
            break;
        case Gesture::kEscape: {
            const unsigned long window = session_->Window().Id();
            const int32_t x = ToScreen(action.x), y = ToScreen(action.y);
            user_.MoveTo(window, x, y);
            Settle();
            user_.Button(true);
            Settle();
            for (int step = 1; step <= 6; ++step) {
                user_.MoveTo(window, x + static_cast<int>(std::lround(action.dx * step / 6)),
                             y + static_cast<int>(std::lround(action.dy * step / 6)));
                session_->Run(15ms);
            }
            SettledPicture(*session_);
            user_.Key(XK_Escape);
            Settle();
            user_.Button(false);
            Settle();
            break;
        }
        case Gesture::kType: TypeValue(action, note); break;
        }
        PointerAway();
        // Edits reach the host and the processor, the editor repaints.
        session_->Run(100ms);
    }

    // One finding, kept for the action's report and the summary.
    void Fail(const Action& action, char check, const std::string& what) {
        failures_.push_back(std::string(Format()) + " | " + action.label + " | (" + check + ") " + what);
    }

    // A fresh instance given only the host's values, as a host restores a
    // plug-in from its own parameter list.
    std::unique_ptr<render::PluginInstance> FromHostValues(const std::vector<double>& host, std::string& error) {
        auto fresh = module_->CreateInstance(error);
        if (!fresh) return nullptr;
        if (oversampling_ != 0 && !fresh->LoadState(OversamplingState(oversampling_), error)) return nullptr;
        for (std::size_t i = 0; i < host.size(); ++i)
            if (!fresh->SetParameter(static_cast<int32_t>(i), host[i], error)) return nullptr;
        return fresh;
    }

    // A saved state that holds only the oversampling choice (as text, which
    // the product's chunk takes as well), as this host stores it per format.
    std::vector<uint8_t> OversamplingState(int32_t exponent) const {
        const std::string chunk = "<Vexholtsettings Oversampling=\"" + std::to_string(exponent) + "\"/>";
        const auto n = static_cast<uint32_t>(chunk.size());
        std::vector<uint8_t> state;
        if (Format()[4] == '3') {
            state = {'V', '3', 'S', '1'};
            for (int k = 0; k < 4; ++k) state.push_back(static_cast<uint8_t>(n >> (8 * k)));
            state.insert(state.end(), chunk.begin(), chunk.end());
            for (int k = 0; k < 4; ++k) state.push_back(0);  // no controller state
        } else {
            state = {'C'};
            state.insert(state.end(), chunk.begin(), chunk.end());
        }
        return state;
    }

    // The four tiles as the strip draws the identity order, learned from an
    // editor on an instance whose "Order" is 0 (the identity under any
    // scaling of the code).
    bool LearnTiles(std::string& error) {
        std::vector<double> values = session_->HostValues();
        values[static_cast<std::size_t>(ParameterNamed("Order"))] = 0.0;
        auto fresh = FromHostValues(values, error);
        std::vector<float> ignored;
        if (!fresh || !RenderFromRest(*fresh, ignored, error)) return false;
        render::EditorSession reference(*fresh);
        if (!OpenAndWaitForPaint(reference, error)) return false;
        const Picture picture = SettledPicture(reference);
        reference.CloseEditor();
        for (int32_t p = 0; p < kTiles; ++p) tiles_.push_back(TileCrop(picture, p));
        return true;
    }
    // The order the strip of a 100 % picture shows, tile by tile.
    std::vector<int32_t> ShownOrder(const Picture& picture) const {
        std::vector<int32_t> items;
        for (int32_t p = 0; p < kTiles; ++p) {
            const std::vector<int32_t> crop = TileCrop(picture, p);
            int32_t best = -1;
            int64_t bestDistance = INT64_MAX;
            for (int32_t item = 0; item < kTiles; ++item) {
                const int64_t d = CropDistance(crop, tiles_[static_cast<std::size_t>(item)]);
                if (d < bestDistance) bestDistance = d, best = item;
            }
            items.push_back(best);
        }
        return items;
    }

    void Check(const Action& action, int32_t step) {
        std::string error;
        const std::vector<double> host = session_->HostValues();
        // (a) the host's values and the plug-in's own.
        for (std::size_t i = 0; i < host.size(); ++i) {
            const double own = instance_->GetParameter(static_cast<int32_t>(i));
            if (std::abs(own - host[i]) > 1e-6) {
                char text[200];
                std::snprintf(text, sizeof text, "the host holds %s = %.6f, the plug-in %.6f",
                              instance_->ParameterName(static_cast<int32_t>(i)).c_str(), host[i], own);
                Fail(action, 'a', text);
            }
        }
        if (action.gesture == Gesture::kOversampling) {
            // The host heard of the new latency and reads it: some for an
            // oversampled choice, none at 1x.
            const int32_t latency = instance_->Info().latencySamples;
            char text[200];
            if (instance_->LatencyNotices() == noticesBefore_ || latency == latencyBefore_) {
                std::snprintf(text, sizeof text, "the host reads a latency of %d samples, as before (%d notices)",
                              latency, instance_->LatencyNotices() - noticesBefore_);
                Fail(action, 'a', text);
            }
            if ((action.from == 0) != (latency == 0)) {
                std::snprintf(text, sizeof text, "the host reads a latency of %d samples at %dx", latency,
                              1 << action.from);
                Fail(action, 'a', text);
            }
        }
        const bool keeps = action.gesture == Gesture::kEscape || (action.gesture == Gesture::kType && !*action.shows);
        if (const int32_t index = action.parameter[0] != 0 ? ParameterNamed(action.parameter) : -1;
            index >= 0 && action.gesture != Gesture::kHostSets) {
            const bool changed =
                std::abs(host[static_cast<std::size_t>(index)] - before_[static_cast<std::size_t>(index)]) >= 1e-6;
            if (!changed && !keeps) Fail(action, 'a', std::string("the host saw no change of ") + action.parameter);
            if (changed && keeps) Fail(action, 'a', std::string("the host saw a change of ") + action.parameter);
            const std::string text = instance_->ParameterDisplay(index);
            if (action.gesture == Gesture::kType && *action.shows && text != action.shows)
                Fail(action, 'a', "the host shows " + text + " for " + action.parameter + ", not " + action.shows);
        }
        // The picture the user sees now.
        const Picture shown = SettledPicture(*session_);
        // Its value text moved with the host's value ((b) below checks that
        // it shows that value).
        if (const DesignRect* rect = ValueTextOf(action.parameter); rect && !keeps && !shownBefore_.rgb.empty()) {
            const Picture& a = shownBefore_;
            int64_t differing = a.width == shown.width && a.height == shown.height ? 0 : -1;
            for (int32_t y = ToScreen(rect->y); differing >= 0 && y < ToScreen(rect->y + rect->h) && y < a.height; ++y)
                for (int32_t x = ToScreen(rect->x); x < ToScreen(rect->x + rect->w) && x < a.width; ++x) {
                    const uint8_t *p = a.At(x, y), *q = shown.At(x, y);
                    if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 48) ++differing;
                }
            if (differing == 0) Fail(action, 'b', std::string("the value text of ") + action.parameter + " stayed");
        }
        const std::string tag =
            std::string(Format()[4] == '3' ? "vst3-" : "vst2-") + (step < 10 ? "0" : "") + std::to_string(step);
        session_->Window().WriteScreenshot(
            testsupport::EditorScreenshotPath("controls-" + tag + ".png", VEXHOLT_EDITOR_SCREENSHOTS), error);
        // (c) and (d): the sound, with the audio thread stopped meanwhile.
        session_->StopAudio();
        std::vector<float> played, fromHost, fromState;
        std::vector<uint8_t> state;
        if (!RenderFromRest(*instance_, played, error)) Fail(action, 'c', "the editor's instance: " + error);
        auto fresh = FromHostValues(host, error);
        if (!fresh || !RenderFromRest(*fresh, fromHost, error)) Fail(action, 'c', "a fresh instance: " + error);
        // VST 2 has no host bypass parameter: a host given only the values
        // cannot know the editor's bypass (its state chunk carries it, (d)).
        const bool hostKnowsAll = !(std::string(action.parameter) == "Bypass" && Format()[4] == '2');
        if (hostKnowsAll && !played.empty() && !fromHost.empty()) {
            const double db = DifferenceDb(played, fromHost);
            if (db > kNullDb) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "the sound differs from the host's values by %.1f dBFS (peak of the difference)", db);
                Fail(action, 'c', text);
            }
        }
        auto restored = module_->CreateInstance(error);
        if (!instance_->SaveState(state, error) || !restored || !restored->LoadState(state, error) ||
            !RenderFromRest(*restored, fromState, error)) {
            Fail(action, 'd', "the state round trip: " + error);
        } else if (!played.empty()) {
            const double db = DifferenceDb(played, fromState);
            if (db > kNullDb) {
                char text[160];
                std::snprintf(text, sizeof text, "the reloaded state plays differently by %.1f dBFS", db);
                Fail(action, 'd', text);
            }
        }
        restored.reset();
        if (!session_->StartAudio(error)) Fail(action, 'c', "the audio did not start again: " + error);
        // (b): the picture against an editor on the fresh instance, which has
        // played its values by now.
        if (action.gesture == Gesture::kZoom || action.gesture == Gesture::kGearZoom) {
            CheckZoom(action, shown);
            return;
        }
        if (fresh) {
            render::EditorSession reference(*fresh);
            if (!OpenAndWaitForPaint(reference, error)) {
                Fail(action, 'b', "the reference editor: " + error);
            } else {
                const Picture expected = SettledPicture(reference);
                const int64_t differing = DifferingPixels(shown, expected);
                // Nothing beyond antialiasing.
                if (differing > 40) {
                    const std::string name = "controls-" + tag + "-expected.png";
                    reference.Window().WriteScreenshot(
                        testsupport::EditorScreenshotPath(name, VEXHOLT_EDITOR_SCREENSHOTS), error);
                    Fail(action, 'b',
                         std::to_string(differing) +
                             " pixels differ from the editor of an instance given only the host's values (" + name +
                             ")");
                }
            }
            reference.CloseEditor();
        }
        const int32_t orderIndex = ParameterNamed("Order");
        const int32_t code = PlayingOrderCode(host[static_cast<std::size_t>(orderIndex)]);
        const std::vector<int32_t> playing = OrderOfCode(code), strip = ShownOrder(shown);
        if (strip != playing)
            Fail(action, 'b',
                 "the strip shows " + OrderText(strip) + ", order code " + std::to_string(code) + " plays (" +
                     OrderText(playing) + ")");
    }

    // (b) for a zoom: the window takes the entry's size (kept on the screen,
    // with the editor's proportions) and the editor fills it.
    void CheckZoom(const Action& action, const Picture& shown) {
        const double f = kZoomPercent[action.from] * 0.005;
        // Rounded to nearest, ties to even (442.5 is 442).
        const int32_t wantW = static_cast<int32_t>(std::nearbyint(kDesignWidth * f));
        const int32_t wantH = static_cast<int32_t>(std::nearbyint(kDesignHeight * f));
        Display* display = static_cast<Display*>(session_->Window().XDisplay());
        const int32_t screenH = DisplayHeight(display, DefaultScreen(display));
        const int32_t screenW = DisplayWidth(display, DefaultScreen(display));
        const bool fits = wantW <= screenW && wantH <= screenH;
        int32_t w = 0, h = 0;
        session_->Window().GetSize(w, h);
        char text[200];
        if (fits && (w != wantW || h != wantH)) {
            std::snprintf(text, sizeof text, "the window is %dx%d, %.0f %% is %dx%d", w, h, kZoomPercent[action.from],
                          wantW, wantH);
            Fail(action, 'b', text);
        } else if (!fits && (w > screenW || h > screenH ||
                             std::abs(static_cast<double>(w) / h - kDesignWidth / kDesignHeight) > 0.01)) {
            std::snprintf(text, sizeof text,
                          "the window is %dx%d on a %dx%d screen: %.0f %% must shrink to fit, keeping the proportions",
                          w, h, screenW, screenH, kZoomPercent[action.from]);
            Fail(action, 'b', text);
        }
        // The editor's own picture reaches the window's bottom right corner.
        if (shown.width > 8 && shown.height > 8) {
            const uint8_t* corner = shown.At(shown.width - 4, shown.height - 4);
            const uint8_t* inside = shown.At(shown.width / 2, shown.height - 4);
            if (corner[0] + corner[1] + corner[2] == 0 && inside[0] + inside[1] + inside[2] == 0)
                Fail(action, 'b', "the editor does not fill the window (its bottom is the host's black)");
        }
    }

    FakeUser user_;
    render::PluginModule* module_ = nullptr;
    std::unique_ptr<render::PluginInstance> instance_;
    std::optional<render::EditorSession> session_;
    std::vector<std::vector<int32_t>> tiles_;
    std::vector<double> before_;
    Picture shownBefore_;                            // before an action on a control with a value text
    int32_t oversampling_ = 0;                       // the choice the editor's switch made last (0: none)
    int32_t latencyBefore_ = 0, noticesBefore_ = 0;  // the host's, before an action
    std::vector<std::string> failures_;
};

TEST_P(EditorControls, EveryControlReachesTheHostThePictureAndTheSound) {
    std::string error;
    ASSERT_TRUE(LearnTiles(error)) << error;
    // The compressors settle on the steady input first.
    session_->Run(500ms);
    const char* only = std::getenv("VEXHOLT_EDITOR_CONTROLS");  // a label's start, to run one action by hand
    int32_t step = 0;
    for (const Action& action : Actions()) {
        ++step;
        if (only != nullptr && std::string(action.label).rfind(only, 0) != 0) continue;
        // VST 2 has no host bypass parameter; everything else has one.
        const bool optional = std::string(action.parameter) == "Bypass" && Format()[4] == '2';
        if (action.parameter[0] != 0 && !optional) {
            ASSERT_GE(ParameterNamed(action.parameter), 0) << action.parameter;
        }
        before_ = session_->HostValues();
        latencyBefore_ = instance_->Info().latencySamples;
        noticesBefore_ = instance_->LatencyNotices();
        shownBefore_ = ValueTextOf(action.parameter) != nullptr && action.gesture != Gesture::kHostSets
                           ? SettledPicture(*session_)
                           : Picture{};
        const auto began = std::chrono::steady_clock::now();
        std::string note;
        Perform(action, note);
        if (!note.empty()) Fail(action, 'b', note);
        const size_t failedBefore = failures_.size();
        Check(action, step);
        std::string findings;
        for (size_t i = failedBefore; i < failures_.size(); ++i) findings += "\n  " + failures_[i];
        std::printf("%-32s %-6s %5.1f s\n", action.label, findings.empty() ? "ok" : "FAILED",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        std::fflush(stdout);
        if (!findings.empty()) {
            ADD_FAILURE() << action.label << ":" << findings;
            // The host puts its values back, so that the next action starts
            // where host and plug-in agree and its findings are its own.
            const std::vector<double> host = session_->HostValues();
            for (std::size_t i = 0; i < host.size(); ++i)
                session_->SetHostValue(static_cast<int32_t>(i), host[i], note);
            session_->Run(300ms);
        }
    }
    const render::AudioStats stats = session_->Stats();
    EXPECT_EQ(stats.nonFiniteBlocks, 0);
    std::printf("%s: %zu findings\n", Format(), failures_.size());
    for (const std::string& line : failures_) std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Formats, EditorControls, ::testing::Values(VEXHOLT_PRODUCT_VST3, VEXHOLT_PRODUCT_VST2),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find(".vst3") != std::string::npos ? "Vst3" : "Vst2";
                         });

}  // namespace

#endif

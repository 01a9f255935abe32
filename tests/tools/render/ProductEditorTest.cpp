// The product's editor opened from Vexholt.vst3 and Vexholt.so exactly as a
// Linux host opens it, in an X11 window of the host while audio runs: the
// VST 3 view on the host's run loop, the VST 2 editor on effEditIdle. XTest
// input drags the output gain control; the host must see the edits and the
// sound must follow. A key pressed into the host window reaches the editor.
// Resizes, 50 open and close cycles under audio, and screenshots (PNG). Needs a display: run under
// scripts/with_xvfb.sh.
#include "EditorSession.h"
#include "PluginHost.h"
#include "SharedLibrary.h"
#include "platform/vst2/Vst2Editor.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Opcodes.h"

// Before Xlib, whose None macro breaks GoogleTest's headers.
#include <gtest/gtest.h>

#include "support/EditorHostUser.h"

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

using namespace std::chrono_literals;

// The audio thread's timing on this machine: printed beside the test's
// result (late blocks are blocks that took longer than they last).
void ReportAudio(const render::AudioStats& stats) {
    std::printf("audio: %lld blocks, %lld late, longest %lld us\n", static_cast<long long>(stats.blocks),
                static_cast<long long>(stats.lateBlocks), static_cast<long long>(stats.longestBlockMicros));
}

std::string ScreenshotPath(const std::string& name) {
    return testsupport::EditorScreenshotPath(name, VEXHOLT_EDITOR_SCREENSHOTS);
}

using testsupport::FakeUser;
using testsupport::HeldModule;
using testsupport::PinLoadedLibraries;

class ProductEditor : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr || !user_.Ready()) GTEST_SKIP() << "no X display";
        std::string error;
        module_ = HeldModule(GetParam(), error);
        ASSERT_NE(module_, nullptr) << error;
        instance_ = module_->CreateInstance(error);
        ASSERT_TRUE(instance_) << error;
        ASSERT_TRUE(instance_->HasEditor());
        // Asked before the audio starts, as a host lists parameters when it
        // loads a plug-in.
        outputGain_ = ParameterNamed("Output gain");
        session_.emplace(*instance_);
        ASSERT_TRUE(session_->StartAudio(error)) << error;
    }
    void TearDown() override {
        session_.reset();
        instance_.reset();
    }
    bool IsVst3() const { return std::string(GetParam()).find(".vst3") != std::string::npos; }
    void OpenAndWaitForPaint() {
        std::string error;
        ASSERT_TRUE(session_->OpenEditor(error)) << error;
        // Drawn when the window shows many colours (a black window has one).
        const bool drawn = session_->Run(5s, [&] {
            double brightness = 0;
            int32_t colours = 0;
            return session_->Window().Measure(brightness, colours) && colours > 64;
        });
        ASSERT_TRUE(drawn) << "the editor did not paint its window";
        PinLoadedLibraries();
    }
    int32_t ParameterNamed(const std::string& name) {
        const int32_t count = instance_->Info().parameterCount;
        for (int32_t i = 0; i < count; ++i)
            if (instance_->ParameterName(i) == name) return i;
        return -1;
    }
    // The middle of the control of a parameter, found as a host finds it:
    // through the VST 3 view's parameter finder (the VST 2 editor has the
    // same layout, so its point is the VST 3 one).
    static bool ControlPoint(int32_t index, int32_t& x, int32_t& y) {
        static std::optional<std::pair<int32_t, int32_t>> found;
        if (!found) {
            std::string error;
            render::PluginModule* module = HeldModule(VEXHOLT_PRODUCT_VST3, error);
            auto instance = module ? module->CreateInstance(error) : nullptr;
            if (!instance) return false;
            render::EditorSession session(*instance);
            if (!session.OpenEditor(error)) return false;
            int64_t sx = 0, sy = 0, n = 0;
            for (int32_t py = 0; py < session.EditorHeight(); py += 4)
                for (int32_t px = 0; px < session.EditorWidth(); px += 4) {
                    int32_t at = -1;
                    if (instance->FindParameterAt(px, py, at) && at == index) sx += px, sy += py, ++n;
                }
            session.CloseEditor();
            if (n == 0) return false;
            found = std::make_pair(static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n));
        }
        x = found->first;
        y = found->second;
        return true;
    }

    // Presses on (x, y) of the host window and drags upwards by 160 pixels,
    // the button left down.
    void PressAndDragUp(int32_t x, int32_t y) {
        const unsigned long window = session_->Window().Id();
        user_.MoveTo(window, x, y);
        session_->Run(100ms);
        user_.Button(true);
        session_->Run(100ms);
        for (int step = 1; step <= 16; ++step) {
            user_.MoveTo(window, x, y - 10 * step);
            session_->Run(30ms);
        }
    }
    // The last value the host saw for a parameter, and how many edits.
    int32_t EditsOf(int32_t index, double& last) {
        int32_t seen = 0;
        for (const render::HostEdit& e : session_->Edits())
            if (e.index == index) ++seen, last = e.value;
        return seen;
    }

    FakeUser user_;
    render::PluginModule* module_ = nullptr;
    int32_t outputGain_ = -1;
    std::unique_ptr<render::PluginInstance> instance_;
    std::optional<render::EditorSession> session_;
};

TEST_P(ProductEditor, ADraggedControlChangesWhatTheHostSeesAndHears) {
    const int32_t output = outputGain_;
    ASSERT_GE(output, 0);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ControlPoint(output, x, y)) << "no control of \"Output gain\" under any point";
    OpenAndWaitForPaint();
    if (IsVst3()) {
        // The view pumps from our run loop: the window layer's descriptor and a timer.
        EXPECT_EQ(session_->Loop().EventHandlerCount(), 2) << "ours for the host window, the view's";
        EXPECT_GE(session_->Loop().TimerCount(), 2);
    }
    std::string error;
    EXPECT_TRUE(
        session_->Window().WriteScreenshot(ScreenshotPath(IsVst3() ? "editor-vst3.png" : "editor-vst2.png"), error))
        << error;
    // The compressors settle on the steady input first.
    session_->Run(2000ms);
    const double before = session_->OutputLevelDb();
    const double valueBefore = instance_->GetParameter(output);
    PressAndDragUp(x, y);
    user_.Button(false);
    session_->Run(1500ms);
    double last = valueBefore;
    const int32_t seen = EditsOf(output, last);
    std::printf("output gain %s (%.3f to %.3f), level %.2f to %.2f dBFS\n", instance_->ParameterDisplay(output).c_str(),
                valueBefore, last, before, session_->OutputLevelDb());
    EXPECT_GE(seen, 2) << "the host saw no edits of the output gain";
    EXPECT_GT(last, valueBefore + 0.02);
    EXPECT_NEAR(instance_->GetParameter(output), last, 1e-6);
    // The gain stage is the last one: the level moves by its decibels.
    const double gainDb = std::strtod(instance_->ParameterDisplay(output).c_str(), nullptr);
    EXPECT_GT(gainDb, 1.0);
    EXPECT_NEAR(session_->OutputLevelDb() - before, gainDb, 0.3) << "the sound did not follow the control";
    const render::AudioStats stats = session_->Stats();
    // A late block is a time on a shared machine, not a fault of ours: it is
    // reported; the audio must have kept running and stayed finite.
    ReportAudio(stats);
    EXPECT_GT(stats.blocks, 0);
    EXPECT_EQ(stats.nonFiniteBlocks, 0);
}

// Keys come to a Linux editor from the server, into its own window inside
// the host's, not through the host's key calls: Escape during a drag puts
// the knob back where the drag began, and the host sees it go back.
TEST_P(ProductEditor, AKeyPressedIntoTheHostWindowReachesTheEditor) {
    const int32_t output = outputGain_;
    ASSERT_GE(output, 0);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ControlPoint(output, x, y));
    OpenAndWaitForPaint();
    const double valueBefore = instance_->GetParameter(output);
    PressAndDragUp(x, y);
    double dragged = valueBefore;
    ASSERT_GE(EditsOf(output, dragged), 1) << "the drag itself did not reach the host";
    ASSERT_GT(dragged, valueBefore + 0.02);
    user_.Key(XK_Escape);
    session_->Run(300ms);
    user_.Button(false);
    session_->Run(300ms);
    double last = dragged;
    EditsOf(output, last);
    EXPECT_NEAR(last, valueBefore, 1e-6) << "the host did not see the key put the value back";
    EXPECT_NEAR(instance_->GetParameter(output), valueBefore, 1e-6);
}

TEST_P(ProductEditor, OpensAndClosesFiftyTimesWhileAudioRunsAndResizes) {
    OpenAndWaitForPaint();
    const int32_t width = session_->EditorWidth(), height = session_->EditorHeight();
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);
    if (IsVst3()) {
        // The editor keeps its proportions: it takes a size near the one asked.
        int32_t w = width + 120, h = height + 80;
        ASSERT_TRUE(session_->ResizeEditor(w, h));
        EXPECT_GT(w, width);
        EXPECT_GT(h, height);
        session_->Run(400ms);
        int32_t ww = 0, wh = 0;
        session_->Window().GetSize(ww, wh);
        EXPECT_EQ(ww, w);
        EXPECT_EQ(wh, h);
        std::string error;
        EXPECT_TRUE(session_->Window().WriteScreenshot(ScreenshotPath("editor-vst3-resized.png"), error)) << error;
        // A new content scale from the host: the view takes up its window's
        // display scale anew and asks the frame for the size it has now.
        ASSERT_TRUE(instance_->SetEditorContentScale(2.0f));
        int32_t sw = 0, sh = 0;
        ASSERT_TRUE(instance_->TakeEditorResizeRequest(sw, sh)) << "the view asked its frame for no size";
        EXPECT_EQ(sw, w);
        EXPECT_EQ(sh, h);
    }
    // A run by hand may ask for fewer cycles; every CI stage takes all fifty.
    const char* cyclesText = std::getenv("VEXHOLT_EDITOR_CYCLES");
    const int cycles = cyclesText != nullptr ? std::clamp(std::atoi(cyclesText), 1, 50) : 50;
    const int64_t blocksBefore = session_->Stats().blocks;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        session_->CloseEditor();
        session_->Run(10ms);
        std::string error;
        ASSERT_TRUE(session_->OpenEditor(error)) << "cycle " << cycle << ": " << error;
        session_->Run(20ms);
    }
    session_->CloseEditor();
    session_->Run(100ms);
    const render::AudioStats stats = session_->Stats();
    EXPECT_GT(stats.blocks, blocksBefore + cycles) << "audio kept running";
    // A late block is a time on a shared machine, not a fault of ours: it is
    // reported; the audio must have kept running and stayed finite.
    ReportAudio(stats);
    EXPECT_GT(stats.blocks, 0);
    EXPECT_EQ(stats.nonFiniteBlocks, 0);
    if (IsVst3()) { EXPECT_EQ(session_->Loop().EventHandlerCount(), 1) << "the closed view left its handler"; }
}

// The server ends the editor's own X connection (a window manager's kill of
// its window, XKillClient): Xlib's default would end the host's process with
// it. The host lives and its audio runs on, the editor closes when the host
// closes it, and a later editor opens and paints in a new connection.
TEST_P(ProductEditor, AKilledEditorConnectionLeavesTheHostAliveAndALaterEditorWorks) {
    OpenAndWaitForPaint();
    Display* server = user_.Connection();
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_NE(XQueryTree(server, session_->Window().Id(), &root, &parent, &children, &count), 0);
    ASSERT_GE(count, 1u) << "no editor window inside the host's";
    const Window editor = children[0];
    XFree(children);
    XKillClient(server, editor);
    XSync(server, False);
    const int64_t blocksBefore = session_->Stats().blocks;
    session_->Run(1500ms);
    EXPECT_GT(session_->Stats().blocks, blocksBefore) << "audio stopped with the editor's connection";
    session_->CloseEditor();
    session_->Run(100ms);
    OpenAndWaitForPaint();
    session_->CloseEditor();
    session_->Run(50ms);
    EXPECT_EQ(session_->Stats().nonFiniteBlocks, 0);
}

// A host loads state on a thread of its own (a project load, undo in the
// host) while the editor is made, opened and closed twenty times, and then
// while it stays open: the editor's update after each load runs on the GUI
// thread, never on the loading one, also while the editor is being made or
// shown (the race checker runs this in CI); the models' meter feeds join
// their displays beside the loads' set-ups; the loads' editor updates do not
// pile up, one runs for the latest; and the editor shows the last state
// loaded.
TEST_P(ProductEditor, StateLoadsOnAHostThreadWhileTheEditorOpensClosesAndStaysOpen) {
    const int32_t output = outputGain_;
    ASSERT_GE(output, 0);
    std::string error;
    std::vector<uint8_t> quiet, loud;
    ASSERT_TRUE(instance_->SaveState(quiet, error)) << error;
    const double quietValue = instance_->GetParameter(output);
    // The host's own setting goes in between blocks (the render host's
    // parameter queue is not one for a running audio thread).
    session_->StopAudio();
    ASSERT_TRUE(instance_->SetParameter(output, 0.8, error)) << error;
    ASSERT_TRUE(session_->StartAudio(error)) << error;
    session_->Run(200ms);
    ASSERT_TRUE(instance_->SaveState(loud, error)) << error;
    const double loudValue = instance_->GetParameter(output);
    ASSERT_GT(loudValue, quietValue + 0.05);
    ASSERT_TRUE(instance_->LoadState(quiet, error)) << error;
    std::atomic<int32_t> loaded{0};
    std::atomic<bool> failed{false}, stop{false};
    // Loads until told to stop (at least six), the last one loud.
    std::thread host([&] {
        std::string loadError;
        for (int32_t i = 0; !stop.load() || i < 6; ++i) {
            if (!instance_->LoadState(i % 2 == 0 ? quiet : loud, loadError)) failed = true;
            loaded.fetch_add(1);
            std::this_thread::sleep_for(10ms);
        }
        if (!instance_->LoadState(loud, loadError)) failed = true;
    });
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_TRUE(session_->OpenEditor(error)) << "cycle " << cycle << ": " << error;
        session_->Run(10ms);
        session_->CloseEditor();
        session_->Run(5ms);
    }
    OpenAndWaitForPaint();
    const int32_t beforeOpen = loaded.load();
    session_->Run(20s, [&] { return loaded.load() >= beforeOpen + 6; });
    stop = true;
    host.join();
    EXPECT_FALSE(failed.load()) << "a state load was refused";
    session_->Run(400ms);
    EXPECT_NEAR(instance_->GetParameter(output), loudValue, 1e-6);
    double brightness = 0;
    int32_t colours = 0;
    EXPECT_TRUE(session_->Window().Measure(brightness, colours));
    EXPECT_GT(colours, 64) << "the editor stopped painting after the loads";
    EXPECT_EQ(session_->Stats().nonFiniteBlocks, 0);
}

// The order strip read back from the host window's pixels: the four tiles
// of the strip, each told by its picture (a tile keeps its model's picture
// wherever it stands), against what the host's "Order" text says plays.
class OrderStrip {
public:
    static constexpr int32_t kTiles = 4;
    // The strip's rectangle in editor coordinates, found as a host finds a
    // parameter's control (the VST 3 view's finder; the VST 2 editor has the
    // same layout).
    static bool Locate(int32_t order, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
        static std::optional<std::array<int32_t, 4>> found;
        if (!found) {
            std::string error;
            render::PluginModule* module = HeldModule(VEXHOLT_PRODUCT_VST3, error);
            auto instance = module ? module->CreateInstance(error) : nullptr;
            if (!instance) return false;
            render::EditorSession session(*instance);
            if (!session.OpenEditor(error)) return false;
            std::array<int32_t, 4> box{1 << 30, 1 << 30, -1, -1};
            for (int32_t py = 0; py < session.EditorHeight(); py += 2)
                for (int32_t px = 0; px < session.EditorWidth(); px += 2) {
                    int32_t at = -1;
                    if (!instance->FindParameterAt(px, py, at) || at != order) continue;
                    box = {std::min(box[0], px), std::min(box[1], py), std::max(box[2], px), std::max(box[3], py)};
                }
            session.CloseEditor();
            if (box[2] < 0) return false;
            found = box;
        }
        left = (*found)[0], top = (*found)[1], right = (*found)[2], bottom = (*found)[3];
        return true;
    }
    OrderStrip(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : left_(left), top_(top), right_(right), bottom_(bottom) {}

    // The middle of the tile at a position, in editor coordinates.
    int32_t TileX(int32_t position) const { return left_ + (2 * position + 1) * (right_ - left_) / (2 * kTiles); }
    int32_t TileY() const { return (top_ + bottom_) / 2; }

    // The mean colour of each tile's middle (its edges left out).
    using Colours = std::array<std::array<double, 3>, kTiles>;
    bool Read(const render::HostWindow& window, Colours& out) const {
        int32_t w = 0, h = 0;
        std::vector<uint8_t> rgb;
        if (!window.ReadRgb(w, h, rgb)) return false;
        const int32_t tile = (right_ - left_) / kTiles;
        for (int32_t p = 0; p < kTiles; ++p) {
            std::array<double, 3> sum{};
            int64_t n = 0;
            for (int32_t y = top_ + 4; y <= bottom_ - 4; ++y)
                for (int32_t x = left_ + p * tile + tile / 4; x < left_ + (p + 1) * tile - tile / 4; ++x) {
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    const uint8_t* px = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                    for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += px[c];
                    ++n;
                }
            if (n == 0) return false;
            for (int c = 0; c < 3; ++c) out[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)] = sum[c] / n;
        }
        return true;
    }
    // The models the tiles show, each tile matched to the nearest picture of
    // the identity order (where position i shows model i).
    static std::vector<int32_t> Models(const Colours& tiles, const Colours& identity) {
        std::vector<int32_t> models;
        for (const auto& tile : tiles) {
            int32_t best = -1;
            double bestDistance = 1e300;
            for (int32_t m = 0; m < kTiles; ++m) {
                double d = 0;
                for (int c = 0; c < 3; ++c) {
                    const double e = tile[static_cast<std::size_t>(c)] -
                                     identity[static_cast<std::size_t>(m)][static_cast<std::size_t>(c)];
                    d += e * e;
                }
                if (d < bestDistance) bestDistance = d, best = m;
            }
            models.push_back(best);
        }
        return models;
    }
    // The models an "Order" text names ("VariMu,76,Stress,DB160"), -1 for a
    // name that is not one.
    static std::vector<int32_t> Named(const std::string& text) {
        static const char* const kNames[kTiles] = {"Stress", "VariMu", "76", "DB160"};
        std::vector<int32_t> models;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            const std::string name = text.substr(start, comma - start);
            int32_t m = -1;
            for (int32_t i = 0; i < kTiles; ++i)
                if (name == kNames[i]) m = i;
            models.push_back(m);
            start = comma + 1;
        }
        return models;
    }

private:
    int32_t left_, top_, right_, bottom_;
};

// What the strip shows is what plays: at the start, after the host moves
// "Order" (to both ends and between), and after each tile drag, whose value
// the host receives and whose text names the order dragged.
TEST_P(ProductEditor, TheOrderStripShowsAndSendsTheOrderThatPlays) {
    const int32_t order = ParameterNamed("Order");
    ASSERT_GE(order, 0);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(OrderStrip::Locate(order, left, top, right, bottom)) << "no control of \"Order\" under any point";
    ASSERT_GT(right - left, 4 * 40);
    const OrderStrip strip(left, top, right, bottom);
    OpenAndWaitForPaint();
    session_->Run(300ms);
    OrderStrip::Colours start{}, identity{}, now{};
    ASSERT_TRUE(strip.Read(session_->Window(), start));
    const std::string startText = instance_->ParameterDisplay(order);
    // The identity order (value 0) gives each model's picture.
    std::string error;
    ASSERT_TRUE(instance_->SetParameter(order, 0.0, error)) << error;
    session_->Run(400ms);
    ASSERT_EQ(OrderStrip::Named(instance_->ParameterDisplay(order)), (std::vector<int32_t>{0, 1, 2, 3}));
    ASSERT_TRUE(strip.Read(session_->Window(), identity));
    ASSERT_EQ(OrderStrip::Models(identity, identity), (std::vector<int32_t>{0, 1, 2, 3})) << "the tiles look alike";
    EXPECT_EQ(OrderStrip::Models(start, identity), OrderStrip::Named(startText)) << "at the start: " << startText;

    for (double v : {0.5, 1.0, 17.0 / 23.0, 0.37, 0.9, 0.02}) {
        ASSERT_TRUE(instance_->SetParameter(order, v, error)) << error;
        session_->Run(400ms);
        ASSERT_TRUE(strip.Read(session_->Window(), now));
        const std::string text = instance_->ParameterDisplay(order);
        EXPECT_EQ(OrderStrip::Models(now, identity), OrderStrip::Named(text)) << "host value " << v << ": " << text;
    }

    // Drags from the identity order, each from where the last one left it.
    ASSERT_TRUE(instance_->SetParameter(order, 0.0, error)) << error;
    session_->Run(400ms);
    std::vector<int32_t> expected{0, 1, 2, 3};
    const unsigned long window = session_->Window().Id();
    for (const auto& [from, to] : std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {3, 0}, {1, 3}, {2, 1}}) {
        session_->Edits();
        const std::size_t editsBefore = session_->Edits().size();
        user_.MoveTo(window, strip.TileX(from), strip.TileY());
        session_->Run(100ms);
        user_.Button(true);
        session_->Run(100ms);
        for (int step = 1; step <= 12; ++step) {
            const int32_t x = strip.TileX(from) + (strip.TileX(to) - strip.TileX(from)) * step / 12;
            user_.MoveTo(window, x, strip.TileY());
            session_->Run(30ms);
        }
        user_.Button(false);
        session_->Run(500ms);
        const int32_t moved = expected[static_cast<std::size_t>(from)];
        expected.erase(expected.begin() + from);
        expected.insert(expected.begin() + to, moved);
        double sent = -1.0;
        const std::vector<render::HostEdit>& edits = session_->Edits();
        for (std::size_t i = editsBefore; i < edits.size(); ++i)
            if (edits[i].index == order) sent = edits[i].value;
        ASSERT_GE(sent, 0.0) << "the drag " << from << " to " << to << " reached no host";
        EXPECT_NEAR(instance_->GetParameter(order), sent, 1e-6);
        const std::string text = instance_->ParameterDisplay(order);
        EXPECT_EQ(OrderStrip::Named(text), expected)
            << "the host's order after dragging " << from << " to " << to << " (value " << sent << "): " << text;
        ASSERT_TRUE(strip.Read(session_->Window(), now));
        EXPECT_EQ(OrderStrip::Models(now, identity), expected) << "the strip after dragging " << from << " to " << to;
    }
}

// A host makes its window the size the editor reports before it opens; the
// editor's own window then fills it exactly (no strip of the host's colour).
TEST_P(ProductEditor, TheEditorFillsTheSizeItReports) {
    OpenAndWaitForPaint();
    session_->Run(300ms);
    auto* display = static_cast<Display*>(session_->Window().XDisplay());
    ASSERT_NE(display, nullptr);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(display, session_->Window().Id(), &root, &parent, &children, &count));
    std::vector<Window> inside(children, children + count);
    if (children != nullptr) XFree(children);
    ASSERT_EQ(inside.size(), 1u) << "one editor window in the host's";
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, inside[0], &attributes));
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, session_->EditorWidth());
    EXPECT_EQ(attributes.height, session_->EditorHeight());
}

namespace vst2host {
intptr_t Callback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::kAudioMasterVersion ? 2400 : 0;
}
}  // namespace vst2host

// The way a Linux VST 2 host opens an editor: into a window of 1 x 1, then
// it asks for the rectangle and makes its window that size. The editor's
// window must fill it, with no strip of the host's window left over.
TEST(ProductEditorVst2, OpenedIntoATinyWindowTheEditorFillsTheRectangleItReportsEveryTime) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    std::string error;
    ASSERT_NE(HeldModule(VEXHOLT_PRODUCT_VST2, error), nullptr) << error;
    render::SharedLibrary library;
    ASSERT_TRUE(library.Open(VEXHOLT_PRODUCT_VST2, error)) << error;
    auto main = reinterpret_cast<vst2::VstPluginMainProc>(library.Symbol("VSTPluginMain"));
    ASSERT_NE(main, nullptr);
    vst2::AEffect* effect = main(&vst2host::Callback);
    ASSERT_NE(effect, nullptr);
    const auto dispatch = [&](int32_t opcode, intptr_t value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    };
    dispatch(vst2::kEffOpen);
    // Three times: the second and third editors open at the size the first one left.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        render::HostWindow window;
        ASSERT_TRUE(window.Create(1, 1, "vst2 host", error)) << error;
        ASSERT_EQ(dispatch(vst2::kEffEditOpen, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(window.Id()))), 1);
        dispatch(vst2::kEffEditIdle);
        vst2::ERect* rect = nullptr;
        ASSERT_EQ(dispatch(vst2::kEffEditGetRect, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
        ASSERT_GT(width, 100);
        ASSERT_GT(height, 100);
        window.Resize(width, height);
        for (int i = 0; i < 100; ++i) {
            dispatch(vst2::kEffEditIdle);
            window.ProcessEvents();
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(dispatch(vst2::kEffEditGetRect, 0, &rect), 1);
        EXPECT_EQ(rect->right - rect->left, width) << "the rectangle stays what the host made";
        EXPECT_EQ(rect->bottom - rect->top, height);
        auto* display = static_cast<Display*>(window.XDisplay());
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        ASSERT_TRUE(XQueryTree(display, window.Id(), &root, &parent, &children, &count));
        std::vector<Window> inside(children, children + count);
        if (children != nullptr) XFree(children);
        ASSERT_EQ(inside.size(), 1u);
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(display, inside[0], &attributes));
        EXPECT_EQ(attributes.x, 0);
        EXPECT_EQ(attributes.y, 0);
        EXPECT_EQ(attributes.width, width);
        EXPECT_EQ(attributes.height, height);
        // The host's window is black: its last rows and columns show the editor.
        int32_t w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(window.ReadRgb(w, h, rgb));
        int64_t lit = 0, edge = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (y < h - 3 && x < w - 3) continue;
                const uint8_t* px = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                ++edge;
                lit += px[0] + px[1] + px[2] > 0;
            }
        EXPECT_GT(lit, edge * 9 / 10) << "a strip of the host's window shows at the editor's edge (" << w << " x " << h
                                      << ", editor " << attributes.width << " x " << attributes.height << ")";
        if (lit <= edge * 9 / 10) window.WriteScreenshot(ScreenshotPath("editor-vst2-tiny-host.png"), error);
        dispatch(vst2::kEffEditClose);
    }
    dispatch(vst2::kEffClose);
    PinLoadedLibraries();
}

INSTANTIATE_TEST_SUITE_P(Formats, ProductEditor, ::testing::Values(VEXHOLT_PRODUCT_VST3, VEXHOLT_PRODUCT_VST2),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find(".vst3") != std::string::npos ? "Vst3" : "Vst2";
                         });

}  // namespace

#endif

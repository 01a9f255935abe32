// The product's editor opened from Vexholt.vst3 and Vexholt.so exactly as a
// Linux host opens it, in an X11 window of the host while audio runs: the
// VST 3 view on the host's run loop, the VST 2 editor on effEditIdle. XTest
// input drags the output gain control; the host must see the edits and the
// sound must follow. A key pressed into the host window reaches the editor.
// Resizes, 50 open and close cycles under audio, and screenshots (PNG). Needs a display: run under
// scripts/with_xvfb.sh.
#include "EditorSession.h"
#include "PluginHost.h"

// Before Xlib, whose None macro breaks GoogleTest's headers.
#include <gtest/gtest.h>

#include "support/EditorHostUser.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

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

INSTANTIATE_TEST_SUITE_P(Formats, ProductEditor, ::testing::Values(VEXHOLT_PRODUCT_VST3, VEXHOLT_PRODUCT_VST2),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find(".vst3") != std::string::npos ? "Vst3" : "Vst2";
                         });

}  // namespace

#endif

// What the host holds is what plays: the product's editor opened from
// Vexholt.vst3 and Vexholt.so as a Linux host opens it, driven by XTest
// input (the pad's vertical axis, A and B, the preset arrows, undo and
// redo). After each step the value the host holds for every setting (the
// values it read at load, then every edit the plug-in sent it, and the ones
// it set itself) must be the plug-in's own, a drag's values must have come
// inside a begin and end edit and a slot switch's, a preset's and undo's
// without one, and a new instance given only the host's values must
// sound as one given the plug-in's whole state.
//
// It writes presets into the user's preset folder, so it runs only with a
// private data folder (XDG_DATA_HOME, set by the tools_render_host_values
// test) and a display (under scripts/with_xvfb.sh).
#include "EditorSession.h"
#include "PluginHost.h"
#include "support/EditorHostUser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace producthostvalues {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The product's settings: its first 17 parameters (the rest are its six
// level meters, outputs that the host only reads).
constexpr int32_t kSettings = 17;
// The editor's design size; controls are placed in its pixels.
constexpr double kDesignWidth = 1280.0;

struct DesignPoint {
    double x, y;
};
// The middles of the controls the test clicks (design pixels: their
// positions in the editor's layout plus half their frames).
constexpr DesignPoint kSlotB{135 + 32, 71 + 32};
constexpr DesignPoint kSlotA{67 + 32, 71 + 32};
constexpr DesignPoint kPresetNext{793 + 32, 71 + 32};
constexpr DesignPoint kUndo{870 + 32, 71 + 32};
constexpr DesignPoint kRedo{937 + 32, 71 + 32};
constexpr DesignPoint kPadMiddle{392 + 247, 215 + 247};

// Two presets (multiparameter number = attribute name, normalised value):
// every setting differs between them and from the defaults where it can.
const char* const kPresets[2][2] = {
    {"a-first", R"(<preset 1="0.3" 2="0.7" 3="0.6" 4="0.8" 5="0.4" 6="0.35" 7="0.65" 8="0.5625"
        9="0.2" 10="0.3" 11="0.6" 12="0.25" 13="0.75" 14="0" 15="0" 16="0" 17="0"/>)"},
    {"b-second", R"(<preset 1="0.8" 2="0.2" 3="0.45" 4="1" 5="0.55" 6="0.7" 7="0.1" 8="0.8125"
        9="0.9" 10="0.6" 11="0.2" 12="0.5" 13="0.4" 14="0" 15="1" 16="0" 17="0"/>)"},
};

// Half a second of noise at -12 dBFS through an instance, left channel.
std::vector<float> RenderOnThisThread(render::PluginInstance& plugin) {
    constexpr int32_t kFrames = 24000, kBlock = 256;
    std::string error;
    EXPECT_TRUE(plugin.Start(48000.0, kBlock, 120.0, error)) << error;
    std::vector<float> in[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> left;
    uint32_t seed = 29;
    for (int32_t at = 0; at < kFrames; at += kBlock) {
        for (int32_t i = 0; i < kBlock; ++i) {
            seed = seed * 1664525u + 1013904223u;
            in[0][static_cast<size_t>(i)] = 0.25f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
            seed = seed * 1664525u + 1013904223u;
            in[1][static_cast<size_t>(i)] = 0.25f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
        const float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        plugin.Process(inputs, outputs, 2, kBlock);
        left.insert(left.end(), out[0].begin(), out[0].end());
    }
    plugin.Stop();
    return left;
}

// On a thread of its own, as a host runs audio: the plug-in takes a thread
// that has run blocks for an audio thread (whose parameter changes never wait
// for its locks), and the test's thread goes on as the host's editor thread.
std::vector<float> Render(render::PluginInstance& plugin) {
    std::vector<float> left;
    std::thread audio([&] { left = RenderOnThisThread(plugin); });
    audio.join();
    return left;
}

class ProductHostValues : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const char* data = std::getenv("XDG_DATA_HOME");
        if (data == nullptr || std::getenv("VEXHOLT_PRIVATE_DATA_HOME") == nullptr)
            GTEST_SKIP() << "needs a private data folder (the tools_render_host_values test gives one)";
        if (std::getenv("DISPLAY") == nullptr || !user_.Ready()) GTEST_SKIP() << "no X display";
        // The presets the arrows step through, alone in the folder.
        const fs::path folder = fs::path(data) / "Tarnwick" / "Documents" / "Tarnwick" / "Vexholt";
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& preset : kPresets) std::ofstream(folder / (std::string(preset[0]) + ".preset")) << preset[1];

        std::string error;
        module_ = testsupport::HeldModule(GetParam(), error);
        ASSERT_NE(module_, nullptr) << error;
        instance_ = module_->CreateInstance(error);
        ASSERT_TRUE(instance_) << error;
        ASSERT_GE(instance_->Info().parameterCount, kSettings);
        // What a host reads when it loads the plug-in.
        for (int32_t i = 0; i < kSettings; ++i) host_.push_back(instance_->GetParameter(i));
        session_.emplace(*instance_);
        ASSERT_TRUE(session_->StartAudio(error)) << error;
        ASSERT_TRUE(session_->OpenEditor(error)) << error;
        const bool drawn = session_->Run(5s, [&] {
            double brightness = 0;
            int32_t colours = 0;
            return session_->Window().Measure(brightness, colours) && colours > 64;
        });
        ASSERT_TRUE(drawn) << "the editor did not paint its window";
        testsupport::PinLoadedLibraries();
        scale_ = session_->EditorWidth() / kDesignWidth;
        // The compressors settle and the editor's first timers run.
        session_->Run(500ms);
    }
    void TearDown() override {
        session_.reset();
        instance_.reset();
    }

    int32_t ParameterNamed(const std::string& name) const {
        for (int32_t i = 0; i < kSettings; ++i)
            if (instance_->ParameterName(i) == name) return i;
        return -1;
    }
    int X(DesignPoint p) const { return static_cast<int>(std::lround(p.x * scale_)); }
    int Y(DesignPoint p) const { return static_cast<int>(std::lround(p.y * scale_)); }

    // A click at p; then the GUI loop runs until done holds (or a while,
    // without a test: the editor has had the click by the next input).
    void Click(DesignPoint p, const std::function<bool()>& done = {}) {
        const unsigned long window = session_->Window().Id();
        user_.MoveTo(window, X(p), Y(p));
        session_->Run(80ms);
        user_.Button(true);
        session_->Run(80ms);
        user_.Button(false);
        Settle(done);
    }
    void Settle(const std::function<bool()>& done) {
        if (done) {
            session_->Run(10s, done);
            session_->Run(100ms);
        } else {
            session_->Run(300ms);
        }
    }
    // Presses at p, moves by (dx, dy) pixels of the editor in steps, releases.
    void Drag(DesignPoint p, int dx, int dy, const std::function<bool()>& done = {}) {
        const unsigned long window = session_->Window().Id();
        const int x = X(p), y = Y(p);
        user_.MoveTo(window, x, y);
        session_->Run(80ms);
        user_.Button(true);
        session_->Run(80ms);
        for (int step = 1; step <= 10; ++step) {
            user_.MoveTo(window, x + dx * step / 10, y + dy * step / 10);
            session_->Run(30ms);
        }
        user_.Button(false);
        Settle(done);
    }
    // The host as a host works: it sets a value itself (between blocks, as
    // this host's processing queue wants).
    void HostSets(int32_t index, double value) {
        session_->StopAudio();
        std::string error;
        ASSERT_TRUE(instance_->SetParameter(index, value, error)) << error;
        host_[static_cast<size_t>(index)] = value;
        const int64_t blocks = session_->Stats().blocks;
        ASSERT_TRUE(session_->StartAudio(error)) << error;
        // The value reaches the plug-in with the next block.
        session_->Run(10s, [&] { return session_->Stats().blocks > blocks + 2; });
    }

    std::vector<double> PluginValues() const {
        std::vector<double> values;
        for (int32_t i = 0; i < kSettings; ++i) values.push_back(instance_->GetParameter(i));
        return values;
    }
    // The host's values after every edit it has seen so far.
    void FollowEdits() {
        const std::vector<render::HostEdit>& edits = session_->Edits();
        for (; seen_ < edits.size(); ++seen_) {
            const render::HostEdit& e = edits[seen_];
            if (e.index < 0 || e.index >= kSettings) continue;
            host_[static_cast<size_t>(e.index)] = e.value;
        }
    }
    // The values since the edit count from came as a sweep does (a slot
    // switch, a preset, undo): without an edit gesture, which a host writing
    // automation in touch mode would take for the user's touch.
    void ExpectNoGestureSince(size_t from) {
        const std::vector<render::HostEdit>& edits = session_->Edits();
        for (size_t k = from; k < edits.size(); ++k) {
            EXPECT_FALSE(edits[k].bracketed)
                << "a value of \"" << instance_->ParameterName(edits[k].index) << "\" came inside an edit gesture";
        }
    }

    // (a) the host holds every setting's value; (b) the host's values alone
    // sound as the plug-in's whole state does.
    void ExpectHostHoldsWhatPlays(const std::string& step) {
        SCOPED_TRACE(step);
        // Reports may come from the editor's timer: give it a moment.
        session_->Run(300ms);
        FollowEdits();
        const std::vector<double> plugin = PluginValues();
        for (int32_t i = 0; i < kSettings; ++i)
            EXPECT_NEAR(host_[static_cast<size_t>(i)], plugin[static_cast<size_t>(i)], 1e-6)
                << "the host's \"" << instance_->ParameterName(i) << "\" is not the plug-in's";

        std::string error;
        std::vector<uint8_t> state;
        ASSERT_TRUE(instance_->SaveState(state, error)) << error;
        auto played = module_->CreateInstance(error);
        ASSERT_TRUE(played) << error;
        ASSERT_TRUE(played->LoadState(state, error)) << error;
        auto fromHost = module_->CreateInstance(error);
        ASSERT_TRUE(fromHost) << error;
        // As a host restores its session: each value it holds that the new
        // instance does not have already.
        for (int32_t i = 0; i < kSettings; ++i) {
            const double v = host_[static_cast<size_t>(i)];
            if (std::fabs(fromHost->GetParameter(i) - v) > 1e-7) {
                ASSERT_TRUE(fromHost->SetParameter(i, v, error)) << error;
            }
        }
        const std::vector<float> a = Render(*played), b = Render(*fromHost);
        ASSERT_EQ(a.size(), b.size());
        double peak = 0.0, level = 0.0;
        for (size_t k = 0; k < a.size(); ++k) {
            peak = std::max(peak, std::fabs(static_cast<double>(a[k]) - b[k]));
            level = std::max(level, std::fabs(static_cast<double>(a[k])));
        }
        const double nullDb = 20.0 * std::log10(peak + 1e-30);
        std::printf("%s: output peak %.1f dBFS, host values against state %.1f dBFS\n", step.c_str(),
                    20.0 * std::log10(level + 1e-30), nullDb);
        EXPECT_LT(nullDb, -100.0) << "the host's values play another sound";
    }
    // Whether a setting differs from before, and that as a test to wait for.
    std::function<bool()> Moves(const std::vector<double>& before) const {
        return [this, before] { return Moved(before); };
    }
    std::function<bool()> Returns(const std::vector<double>& to) const {
        return [this, to] { return !Moved(to); };
    }
    bool Moved(const std::vector<double>& before) const {
        const std::vector<double> now = PluginValues();
        for (int32_t i = 0; i < kSettings; ++i)
            if (std::fabs(now[static_cast<size_t>(i)] - before[static_cast<size_t>(i)]) > 1e-4) return true;
        return false;
    }

    testsupport::FakeUser user_;
    render::PluginModule* module_ = nullptr;
    std::unique_ptr<render::PluginInstance> instance_;
    std::optional<render::EditorSession> session_;
    std::vector<double> host_;
    size_t seen_ = 0;
    double scale_ = 0.5;
};

TEST_P(ProductHostValues, ThePadsVerticalAxisReachesTheHost) {
    const int32_t y = ParameterNamed("Y");
    ASSERT_GE(y, 0);
    const double before = instance_->GetParameter(y);
    // Straight up from the middle: the vertical axis moves (and the
    // horizontal one to where the press put it).
    Drag(kPadMiddle, 0, -80, [&] { return instance_->GetParameter(y) > before + 0.1; });
    EXPECT_GT(instance_->GetParameter(y), before + 0.1) << "the drag did not move Y";
    int32_t edits = 0;
    for (const render::HostEdit& e : session_->Edits()) {
        if (e.index != y) continue;
        ++edits;
        EXPECT_TRUE(e.bracketed) << "a dragged value of Y came outside a begin and end edit";
    }
    EXPECT_GE(edits, 2) << "the host saw no edits of Y";
    ExpectHostHoldsWhatPlays("Y drag");
}

TEST_P(ProductHostValues, ABPresetsUndoAndRedoReachTheHost) {
    const int32_t output = ParameterNamed("Output gain");
    ASSERT_GE(output, 0);
    // B starts as a copy of A and gets values of its own from the pad.
    const std::vector<double> defaults = PluginValues();
    Click(kSlotB);
    Drag(kPadMiddle, 40, -60, Moves(defaults));
    ExpectHostHoldsWhatPlays("pad in B");
    std::vector<double> before = PluginValues();
    size_t from = session_->Edits().size();
    Click(kSlotA, Moves(before));
    ExpectHostHoldsWhatPlays("A");
    ExpectNoGestureSince(from);
    // The host moves a value in A itself; B keeps the one it had, which
    // the host must hear again when B plays.
    HostSets(output, 0.2);
    ExpectHostHoldsWhatPlays("host sets Output gain in A");
    before = PluginValues();
    Click(kSlotB, Moves(before));
    ExpectHostHoldsWhatPlays("B");
    before = PluginValues();
    Click(kSlotA, Moves(before));
    ExpectHostHoldsWhatPlays("A again");

    before = PluginValues();
    from = session_->Edits().size();
    Click(kPresetNext, Moves(before));
    ExpectHostHoldsWhatPlays("next preset");
    ExpectNoGestureSince(from);
    const std::vector<double> first = PluginValues();
    Click(kPresetNext, Moves(first));
    ExpectHostHoldsWhatPlays("next preset again");
    const std::vector<double> second = PluginValues();

    // Undo of the preset load (a settings step), and its redo.
    from = session_->Edits().size();
    Click(kUndo, Returns(first));
    EXPECT_FALSE(Moved(first)) << "undo did not bring the first preset back";
    ExpectHostHoldsWhatPlays("undo");
    ExpectNoGestureSince(from);
    Click(kRedo, Returns(second));
    EXPECT_FALSE(Moved(second)) << "redo did not bring the second preset back";
    ExpectHostHoldsWhatPlays("redo");

    // Undo of an edit (a values step), and its redo.
    Drag(kPadMiddle, -50, 50, Moves(second));
    const std::vector<double> dragged = PluginValues();
    ASSERT_TRUE(Moved(second));
    Click(kUndo, Returns(second));
    EXPECT_FALSE(Moved(second)) << "undo did not take the drag back";
    ExpectHostHoldsWhatPlays("undo of a drag");
    Click(kRedo, Returns(dragged));
    EXPECT_FALSE(Moved(dragged)) << "redo did not bring the drag back";
    ExpectHostHoldsWhatPlays("redo of a drag");
}

// A user's first start: the preset folder is not there yet, so the first
// step fills it with the factory set, and the arrows go through every one
// of them in name order and round again; each changes settings, and the
// host follows each. A user's own file under a factory name is left alone.
TEST_P(ProductHostValues, AFreshFolderGetsTheFactoryPresetsAndTheArrowsStepThroughEach) {
    const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "Tarnwick" / "Documents" / "Tarnwick" / "Vexholt";
    fs::remove_all(folder);
    std::vector<double> before = PluginValues();
    Click(kPresetNext, Moves(before));
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".preset") names.push_back(e.path().stem().string());
    ASSERT_GE(names.size(), 12u) << "the fresh folder did not get the factory presets";
    std::vector<std::vector<double>> seen;
    for (size_t step = 0; step <= names.size(); ++step) {
        if (step > 0) {
            before = PluginValues();
            Click(kPresetNext, step < names.size() ? Moves(before) : std::function<bool()>{});
        }
        SCOPED_TRACE("step " + std::to_string(step + 1));
        session_->Run(300ms);
        FollowEdits();
        const std::vector<double> now = PluginValues();
        for (int32_t i = 0; i < kSettings; ++i)
            EXPECT_NEAR(host_[static_cast<size_t>(i)], now[static_cast<size_t>(i)], 1e-6)
                << "the host's \"" << instance_->ParameterName(i) << "\" is not the plug-in's";
        if (step < names.size()) {
            EXPECT_TRUE(Moved(before)) << "the preset changed no setting";
            for (const std::vector<double>& other : seen) EXPECT_TRUE(Moved(other)) << "two presets alike";
            seen.push_back(now);
        } else {
            EXPECT_FALSE(Moved(seen.front())) << "the arrows did not come round to the first preset";
        }
    }
    ExpectHostHoldsWhatPlays("factory presets");

    // The user's own "Drum bus" stays through further steps and a new
    // instance's first look at the folder.
    const fs::path own = folder / "Drum bus.preset";
    std::ofstream(own) << R"(<preset 3="0.25"/>)";
    Click(kPresetNext);
    std::string error;
    auto other = module_->CreateInstance(error);
    ASSERT_TRUE(other) << error;
    std::ifstream in(own);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, R"(<preset 3="0.25"/>)") << "a user's preset was overwritten";
}

INSTANTIATE_TEST_SUITE_P(Formats, ProductHostValues, ::testing::Values(VEXHOLT_PRODUCT_VST3, VEXHOLT_PRODUCT_VST2),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find(".vst3") != std::string::npos ? "Vst3" : "Vst2";
                         });

}  // namespace
}  // namespace producthostvalues

#endif

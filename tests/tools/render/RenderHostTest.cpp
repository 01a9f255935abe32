// The render host against real Debian plug-ins, loaded through their exported
// entries: the VST 2 stereo compressor of lsp-plugins-vst and the VST 3
// stereo compressor of zam-plugins. Each test runs the whole lifecycle twice
// in one process and checks what a compressor must do to loud input.
#include "RenderOnce.h"
#include "platform/vst2/Vst2TimeInfo.h"
#include "platform/vst3/Vst3ProcessContext.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace render;

namespace {

// The installed file of a Debian package whose path ends in `suffix` (or
// contains it, with `anywhere`), found through the package's file list; empty
// when the package is not installed.
std::string PackageFile(const std::string& package, const std::string& suffix, bool anywhere = false) {
    const std::string command = "dpkg -L " + package + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string found;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string path(line);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        if (anywhere
                ? path.find(suffix) != std::string::npos
                : path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            found = path;
    }
    pclose(pipe);
    return found;
}

RenderOptions Options(const std::string& plugin, double gainDb) {
    RenderOptions o;
    o.pluginPath = plugin;
    o.signal = TestSignal::kDrums;
    o.seconds = 2.0;
    o.inputGainDb = gainDb;
    o.blockSize = 256;
    return o;
}

// Output level minus input level over the loud half of the drums.
double LoudHalfGainDb(const RenderResult& r) {
    double sum = 0.0;
    int n = 0;
    for (const LevelWindow& w : r.levels.windows) {
        if (w.startSeconds + 1e-9 < r.audioSeconds / 2) continue;
        sum += w.GainDb();
        ++n;
    }
    return n > 0 ? sum / n : 0.0;
}

void ExpectCompressorBehaviour(const std::string& plugin, const std::vector<ParameterSetting>& parameters,
                               int32_t minParameters = 6) {
    RenderOptions quiet = Options(plugin, -30.0);
    RenderOptions loud = Options(plugin, 0.0);
    quiet.parameters = loud.parameters = parameters;
    const RenderResult a = RenderOnce(quiet);
    ASSERT_TRUE(a.ok) << a.error;
    const RenderResult b = RenderOnce(loud);  // the same library loaded a second time
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(a.info.name, b.info.name);
    EXPECT_EQ(b.info.inputChannels, 2);
    EXPECT_EQ(b.info.outputChannels, 2);
    EXPECT_GE(b.info.parameterCount, minParameters);
    // Quiet input passes nearly untouched; loud input is turned down clearly more.
    EXPECT_NEAR(LoudHalfGainDb(a), 0.0, 1.0);
    EXPECT_LT(LoudHalfGainDb(b), LoudHalfGainDb(a) - 2.0);
    EXPECT_LT(b.levels.outputRmsDb, b.levels.inputRmsDb - 1.0);
    // The state went into a second instance, which rendered the same samples.
    for (const RenderResult* r : {&a, &b}) {
        EXPECT_TRUE(r->stateRestored);
        EXPECT_GT(r->stateBytes, 0u);
        EXPECT_LE(r->restoredMaxDifference, 1e-6);
        EXPECT_GT(r->RealTimeFactor(), 1.0);
    }
}

}  // namespace

TEST(RenderHost, Vst2CompressorFromDebian) {
    const std::string plugin = PackageFile("lsp-plugins-vst", "/compressor-stereo.so");
    if (plugin.empty()) GTEST_SKIP() << "lsp-plugins-vst is not installed";
    // The plug-in loads a shared core whose static initialisers allocate and never
    // free. Holding the core until the program ends keeps its code mapped, so the
    // leak checker sees those blocks as the core's (and suppressed), not as ours.
    const std::string core = PackageFile("lsp-plugins-vst", "/lsp-plugins-vst2-", true);
    if (!core.empty()) dlopen(core.c_str(), RTLD_NOW);
    // Its threshold ("al") defaults to -12 dB; 0.6 puts it lower, where the drums' peaks reach.
    ExpectCompressorBehaviour(plugin, {{17, 0.6}});
}

TEST(RenderHost, Vst3CompressorFromDebian) {
    const std::string binary = PackageFile("zam-plugins", "/ZamCompX2.vst3/Contents/x86_64-linux/ZamCompX2.so");
    if (binary.empty()) GTEST_SKIP() << "zam-plugins is not installed";
    const std::string bundle = std::filesystem::path(binary).parent_path().parent_path().parent_path().string();
    // Its threshold defaults to 0 dB, where nothing happens: 0.6 is about -24 dB.
    ExpectCompressorBehaviour(bundle, {{7, 0.6}});
    // The binary inside the bundle loads as well.
    const RenderResult direct = RenderOnce(Options(binary, -6.0));
    EXPECT_TRUE(direct.ok) << direct.error;
}

TEST(RenderHost, Vst3ParameterSettingsReachTheProcessor) {
    const std::string binary = PackageFile("zam-plugins", "/ZamCompX2.vst3/Contents/x86_64-linux/ZamCompX2.so");
    if (binary.empty()) GTEST_SKIP() << "zam-plugins is not installed";
    RenderOptions o = Options(binary, 0.0);
    o.restoreIntoSecondInstance = false;
    const RenderResult untouched = RenderOnce(o);  // threshold 0 dB: no change
    ASSERT_TRUE(untouched.ok) << untouched.error;
    EXPECT_NEAR(untouched.levels.outputRmsDb, untouched.levels.inputRmsDb, 0.5);
    o.parameters = {{7, 0.6}};
    const RenderResult compressed = RenderOnce(o);
    ASSERT_TRUE(compressed.ok) << compressed.error;
    EXPECT_LT(compressed.levels.outputRmsDb, compressed.levels.inputRmsDb - 3.0);
}

TEST(RenderHost, LoadFailuresAreReported) {
    struct Case {
        std::string path;
        const char* message;
    };
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(getpid());
    const std::filesystem::path folder = temp / ("vexholt-render-empty-" + tag + ".vst3");
    const std::filesystem::path text = temp / ("vexholt-render-not-a-library-" + tag + ".so");
    std::filesystem::create_directories(folder);
    {
        std::FILE* f = std::fopen(text.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("not a library\n", f);
        std::fclose(f);
    }
    const Case cases[] = {
        {"/nonexistent/plugin.so", "no plug-in at"},
        {folder.string(), "the bundle has no"},
        {temp.string(), "no .vst3 bundle"},
        {text.string(), "cannot load"},
    };
    for (const Case& c : cases) {
        const RenderResult r = RenderOnce(Options(c.path, 0.0));
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.path << ": " << r.error;
    }
    std::filesystem::remove(folder);
    std::filesystem::remove(text);
    // A library that is no plug-in.
    const std::string libm = PackageFile("libc6", "/libm.so.6");
    if (!libm.empty()) {
        const RenderResult r = RenderOnce(Options(libm, 0.0));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("exports neither VSTPluginMain nor main"), std::string::npos) << r.error;
    }
}

TEST(RenderHost, UnknownParameterIndexFailsTheRender) {
    RenderOptions o = Options(VEXHOLT_TEST_GAIN_VST2, 0.0);
    o.parameters = {{100000, 0.5}};
    const RenderResult r = RenderOnce(o);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("no parameter 100000"), std::string::npos) << r.error;
}

TEST(RenderHost, ParameterSettingText) {
    struct Case {
        const char* text;
        bool ok;
        int32_t index;
        double value;
    };
    const Case cases[] = {
        {"3=0.5", true, 3, 0.5}, {"0=1", true, 0, 1.0},    {"12=.25", true, 12, 0.25}, {"3=1.5", false, 0, 0},
        {"x=0.1", false, 0, 0},  {"=0.1", false, 0, 0},    {"2=", false, 0, 0},        {"2=0,5", false, 0, 0},
        {"-1=0.5", false, 0, 0}, {"2=0.5e1", false, 0, 0}, {"2=0.5.1", false, 0, 0},
    };
    for (const Case& c : cases) {
        ParameterSetting p;
        EXPECT_EQ(ParseParameterSetting(c.text, p), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(p.index, c.index) << c.text;
            EXPECT_DOUBLE_EQ(p.value, c.value) << c.text;
        }
    }
}

namespace {

// The live-object count our test plug-ins export; the library stays loaded
// between renders because the test holds its own handle on it.
int LiveObjects(const char* library, const char* counter) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return -1;
    auto count = reinterpret_cast<int (*)()>(dlsym(handle, counter));
    const int n = count != nullptr ? count() : -1;
    dlclose(handle);
    return n;
}

// The transport our test plug-ins saw with the last block of a 2-second render
// in blocks of 256 at 48 kHz: 120 beats per minute, playing, the last block at
// sample 95744, which is quarter note 95744 / 48000 * 2.
void ExpectLastBlockTransport(const char* library, uint32_t playingBit, uint32_t tempoBit) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto transport = reinterpret_cast<void (*)(double*)>(dlsym(handle, "TestGainTransport"));
    ASSERT_NE(transport, nullptr);
    double t[4] = {};
    transport(t);
    dlclose(handle);
    EXPECT_EQ(t[0], 120.0);
    EXPECT_NEAR(t[1], 95744.0 / 48000.0 * 2.0, 1e-9);
    EXPECT_EQ(t[2], 95744.0);
    const uint32_t flags = static_cast<uint32_t>(t[3]);
    EXPECT_NE(flags & playingBit, 0u);
    EXPECT_NE(flags & tempoBit, 0u);
}

}  // namespace

TEST(RenderHost, OwnVst3PluginRoundTripsStateAndReleasesEverything) {
    const std::string bundle = VEXHOLT_TEST_GAIN_VST3;
    const std::string binary = bundle + "/Contents/x86_64-linux/TestGain.so";
    void* keep = dlopen(binary.c_str(), RTLD_NOW);
    ASSERT_NE(keep, nullptr) << dlerror();
    for (int pass = 0; pass < 2; ++pass) {
        RenderOptions o = Options(bundle, -6.0);
        o.parameters = {{0, 0.25}};  // half gain: -6 dB
        const RenderResult r = RenderOnce(o);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.info.name, "TestGain");
        EXPECT_EQ(r.info.vendor, "Tarnwick tests");
        EXPECT_EQ(r.info.parameterCount, 1);
        EXPECT_NEAR(r.levels.outputRmsDb - r.levels.inputRmsDb, -6.0206, 1e-3);
        EXPECT_NE(r.info.details.find("single object"), std::string::npos) << r.info.details;
        // The restored instance got the gain from the state alone.
        EXPECT_TRUE(r.stateRestored);
        EXPECT_EQ(r.stateBytes, 4u + 4 + 8 + 4 + 8);
        EXPECT_EQ(r.restoredMaxDifference, 0.0);
        EXPECT_EQ(LiveObjects(binary.c_str(), "TestGainLiveObjects"), 0) << "pass " << pass;
        ExpectLastBlockTransport(binary.c_str(), vst3::kPlaying, vst3::kTempoValid);
    }
    dlclose(keep);
}

TEST(RenderHost, OwnVst2PluginRoundTripsChunkAndClosesEveryEffect) {
    const std::string library = VEXHOLT_TEST_GAIN_VST2;
    void* keep = dlopen(library.c_str(), RTLD_NOW);
    ASSERT_NE(keep, nullptr) << dlerror();
    for (int pass = 0; pass < 2; ++pass) {
        RenderOptions o = Options(library, -6.0);
        o.parameters = {{0, 1.0}};  // double gain: +6 dB
        const RenderResult r = RenderOnce(o);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.info.name, "TestGain");
        EXPECT_NEAR(r.levels.outputRmsDb - r.levels.inputRmsDb, 6.0206, 1e-3);
        EXPECT_EQ(r.stateBytes, 1u + 4);
        EXPECT_EQ(r.restoredMaxDifference, 0.0);
        EXPECT_EQ(LiveObjects(library.c_str(), "TestGainLiveEffects"), 0) << "pass " << pass;
        ExpectLastBlockTransport(library.c_str(), vst2::kVstTransportPlaying, vst2::kVstTempoValid);
    }
    dlclose(keep);
}

// A state the host saved from one render is what a later one starts from,
// as a saved session brings it back; a state file that is not there fails
// the render openly.
TEST(RenderHost, SavedStateFileStartsALaterRender) {
    const std::string library = VEXHOLT_TEST_GAIN_VST2;
    const std::string path = ::testing::TempDir() + "render_host_state.bin";
    RenderOptions save = Options(library, -6.0);
    save.parameters = {{0, 1.0}};  // double gain: +6 dB
    save.saveStatePath = path;
    ASSERT_TRUE(RenderOnce(save).ok);
    RenderOptions load = Options(library, -6.0);
    load.statePath = path;
    const RenderResult r = RenderOnce(load);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NEAR(r.levels.outputRmsDb - r.levels.inputRmsDb, 6.0206, 1e-3);
    std::filesystem::remove(path);
    const RenderResult missing = RenderOnce(load);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "cannot read " + path);
}

TEST(RenderHost, OwnVst2AdapterLibraryCompressesAndRestoresExactly) {
    const std::string library = VEXHOLT_TEST_COMPRESSOR_VST2;
    // Each render loads and unloads the library: the framework inside starts
    // and stops with it, twice in this process.
    ExpectCompressorBehaviour(library, {{1, 0.5}}, 3);
    RenderOptions o = Options(library, 0.0);
    o.parameters = {{0, 0.5}, {2, 0.6}};
    const RenderResult r = RenderOnce(o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.info.name, "TestCompressor");
    EXPECT_EQ(r.info.vendor, "Tarnwick");
    EXPECT_EQ(r.info.parameterCount, 3);
    EXPECT_TRUE(r.stateRestored);
    EXPECT_EQ(r.restoredMaxDifference, 0.0);
}

TEST(RenderHost, FrameworkBundleRunsTheWholeLifecycleTwice) {
    // No handle of the test's own: each render loads and unloads the bundle,
    // so a second pass starts the framework inside it afresh.
    const std::string bundle = VEXHOLT_TEST_VST3_BUNDLE;
    for (int pass = 0; pass < 2; ++pass) {
        RenderOptions o = Options(bundle, -6.0);
        o.parameters = {{0, 0.5}};  // the gain: half, -6 dB
        const RenderResult r = RenderOnce(o);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.info.name, "VexholtTest");
        EXPECT_EQ(r.info.vendor, "Tarnwick tests");
        EXPECT_EQ(r.info.inputChannels, 2);
        EXPECT_EQ(r.info.outputChannels, 2);
        EXPECT_EQ(r.info.parameterCount, 4 + 1 + 130);
        EXPECT_NEAR(r.levels.outputRmsDb - r.levels.inputRmsDb, -6.0206, 0.05);
        EXPECT_NE(r.info.details.find("single object"), std::string::npos) << r.info.details;
        // The second instance got the gain from the state alone and rendered the same samples.
        EXPECT_TRUE(r.stateRestored);
        EXPECT_GT(r.stateBytes, 0u);
        EXPECT_EQ(r.restoredMaxDifference, 0.0);
    }
}

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)
// The product sends every loaded value to the host after a state load; a
// VST 3 host passes such edits on to the processor. The host's own
// automation of the same block must still hold, so the restored instance
// renders what the first did, through both libraries alike.
TEST(RenderHost, ProductUnderAutomationRestoresIntoASecondInstanceExactly) {
    for (const char* plugin : {VEXHOLT_PRODUCT_VST3, VEXHOLT_PRODUCT_VST2}) {
        RenderOptions o = Options(plugin, -6.0);
        o.seconds = 1.0;
        o.automated = {4, 11, 12};  // output gain, the side-chain filters
        const RenderResult r = RenderOnce(o);
        ASSERT_TRUE(r.ok) << plugin << ": " << r.error;
        EXPECT_TRUE(r.stateRestored);
        EXPECT_EQ(r.restoredMaxDifference, 0.0) << plugin;
    }
}
#endif

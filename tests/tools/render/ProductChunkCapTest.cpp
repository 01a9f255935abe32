// The product's VST 2 library loaded as a host loads it: a chunk larger than
// any state of the product (the cap the VST 3 adapter puts on its state) is
// refused before a byte of it is read, with the state and the sound as they
// were; the largest state the product saves loads far inside the cap.
#include "SharedLibrary.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "support/DeflateBomb.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#if defined(VEXHOLT_PRODUCT_VST2)

namespace chunkcap {

// The cap on a state: what a host chunk may inflate to.
constexpr std::int64_t kCap = std::int64_t{1} << 20;
constexpr int32_t kFrames = 512;

intptr_t HostCallback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::kAudioMasterVersion ? 2400 : 0;
}

// One instance, started at 48 kHz, every parameter away from its default.
struct Instance {
    explicit Instance(render::SharedLibrary& library) {
        auto main = reinterpret_cast<vst2::VstPluginMainProc>(library.Symbol("VSTPluginMain"));
        effect = main != nullptr ? main(&HostCallback) : nullptr;
        if (effect == nullptr) return;
        Dispatch(vst2::kEffOpen, 0, nullptr, 0.0f);
        Dispatch(vst2::kEffSetSampleRate, 0, nullptr, 48000.0f);
        Dispatch(vst2::kEffSetBlockSize, kFrames, nullptr, 0.0f);
        Dispatch(vst2::kEffMainsChanged, 1, nullptr, 0.0f);
        for (int32_t i = 0; i < effect->numParams; ++i)
            effect->setParameter(effect, i, static_cast<float>(0.3 + 0.4 * std::fabs(std::sin(1.7 * i))));
    }
    ~Instance() {
        if (effect == nullptr) return;
        Dispatch(vst2::kEffMainsChanged, 0, nullptr, 0.0f);
        Dispatch(vst2::kEffClose, 0, nullptr, 0.0f);
    }
    intptr_t Dispatch(int32_t opcode, intptr_t value, void* ptr, float opt) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
    }
    std::vector<float> Parameters() {
        std::vector<float> values;
        for (int32_t i = 0; i < effect->numParams; ++i) values.push_back(effect->getParameter(effect, i));
        return values;
    }
    // A loud square wave through a few blocks: the left output.
    std::vector<float> Render() {
        std::vector<float> l(kFrames), r(kFrames), ol(kFrames), orr(kFrames), heard;
        for (int32_t block = 0; block < 8; ++block) {
            for (int32_t i = 0; i < kFrames; ++i) l[i] = r[i] = (i % 64 < 32 ? 0.9f : -0.9f);
            float* in[2] = {l.data(), r.data()};
            float* out[2] = {ol.data(), orr.data()};
            effect->processReplacing(effect, in, out, kFrames);
            heard.insert(heard.end(), ol.begin(), ol.end());
        }
        return heard;
    }
    std::vector<std::uint8_t> Chunk() {
        void* data = nullptr;
        const intptr_t size = Dispatch(vst2::kEffGetChunk, 0, &data, 0.0f);
        if (data == nullptr || size <= 0) return {};
        return std::vector<std::uint8_t>(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    }
    intptr_t SetChunk(void* data, std::int64_t size) {
        return Dispatch(vst2::kEffSetChunk, static_cast<intptr_t>(size), data, 0.0f);
    }

    vst2::AEffect* effect = nullptr;
};

// Address space that may not be read at all: a chunk of the size whose
// bytes the plug-in must never look at (any read of them faults).
struct Unreadable {
    explicit Unreadable(std::int64_t bytes) : size(static_cast<std::size_t>(bytes)) {
        at = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    }
    ~Unreadable() {
        if (at != MAP_FAILED) ::munmap(at, size);
    }
    std::size_t size;
    void* at;
};

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve(bytes.size() / 3 * 4 + 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                    (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        out.push_back(kDigits[group >> 18]);
        out.push_back(kDigits[(group >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kDigits[group & 63] : '=');
    }
    return out;
}

}  // namespace chunkcap

TEST(ProductChunkCap, AChunkPastTheCapIsRefusedUnreadWithTheStateAndSoundKept) {
    using namespace chunkcap;
    render::SharedLibrary library;
    std::string error;
    ASSERT_TRUE(library.Open(VEXHOLT_PRODUCT_VST2, error)) << error;
    Instance loaded(library), untouched(library);
    ASSERT_NE(loaded.effect, nullptr);
    ASSERT_NE(untouched.effect, nullptr);
    loaded.Render();
    untouched.Render();
    const std::vector<std::uint8_t> state = loaded.Chunk();
    ASSERT_FALSE(state.empty());

    // A well-formed document (an empty state: every value would return to
    // its default) padded past the cap with blanks.
    std::string padded = "<Vexholtsettings" + std::string(static_cast<std::size_t>(kCap), ' ') + "/>";
    // "$" and the base64 form of a deflate bomb of blanks: of 4 GiB (past the
    // cap), and of 512 MiB (within it: its inflation is bounded instead).
    const std::string head = "<Vexholtsettings", tail = "/>";
    const auto dollarBomb = [&](std::uint64_t mebibytes) {
        return "$" + Base64(testsupport::ZlibFillBomb(std::vector<std::uint8_t>(head.begin(), head.end()), ' ',
                                                      mebibytes, std::vector<std::uint8_t>(tail.begin(), tail.end())));
    };
    std::string dollar = dollarBomb(4096), smallDollar = dollarBomb(512);
    ASSERT_LT(static_cast<std::int64_t>(smallDollar.size()), kCap);
    Unreadable justPast(kCap + 1), raw64(std::int64_t{64} << 20), raw256(std::int64_t{256} << 20);
    struct Case {
        const char* what;
        void* data;
        std::int64_t size;
    };
    const Case cases[] = {
        {"a document padded to just past the cap", padded.data(), static_cast<std::int64_t>(padded.size())},
        {"the \"$\" 4 GiB bomb", dollar.data(), static_cast<std::int64_t>(dollar.size())},
        {"the \"$\" 512 MiB bomb", smallDollar.data(), static_cast<std::int64_t>(smallDollar.size())},
        {"one unread byte past the cap", justPast.at, kCap + 1},
        {"64 MiB unread", raw64.at, std::int64_t{64} << 20},
        {"256 MiB unread", raw256.at, std::int64_t{256} << 20},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.data, MAP_FAILED) << c.what;
        const intptr_t answer = testsupport::ReturnsInTime(std::string("setChunk of ") + c.what,
                                                           [&] { return loaded.SetChunk(c.data, c.size); });
        EXPECT_EQ(answer, 0) << c.what;
        EXPECT_EQ(loaded.Parameters(), untouched.Parameters()) << c.what;
        EXPECT_EQ(loaded.Render(), untouched.Render()) << c.what;
        EXPECT_EQ(loaded.Chunk(), state) << c.what;
    }
}

// The largest state the product saves: every value away from its default,
// and the preset names and folders (the only texts a state holds) as long
// as the file system lets a saved preset's be. It stays far inside the cap
// and round-trips.
TEST(ProductChunkCap, TheLargestStateOfTheProductLoadsFarInsideTheCap) {
    using namespace chunkcap;
    render::SharedLibrary library;
    std::string error;
    ASSERT_TRUE(library.Open(VEXHOLT_PRODUCT_VST2, error)) << error;
    Instance source(library), target(library);
    ASSERT_NE(source.effect, nullptr);
    // Letters that deflate as little as letters can.
    std::uint32_t seed = 11;
    const auto letters = [&seed](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            seed = seed * 1664525u + 1013904223u;
            text.push_back(static_cast<char>('a' + (seed >> 24) % 26));
        }
        return text;
    };
    const std::string name = letters(255);  // a file name's longest
    std::string folder;                     // a path's longest, in steps of the longest name
    while (folder.size() + 2 * 256 < 4096) folder += (folder.empty() ? "" : "/") + letters(255);
    std::string text = "<Vexholtsettings Bypass=\"1\" Oversampling=\"8\" AB=\"1\" EditorSize2=\"1.5,1.5\"";
    for (const char* key : {"PresetNameA", "PresetNameB"}) text += std::string(" ") + key + "=\"" + name + "\"";
    for (const char* key : {"PresetFolderA", "PresetFolderB"}) text += std::string(" ") + key + "=\"" + folder + "\"";
    text += "/>";
    ASSERT_EQ(source.SetChunk(text.data(), static_cast<std::int64_t>(text.size())), 1);
    for (int32_t i = 0; i < source.effect->numParams; ++i)
        source.effect->setParameter(source.effect, i, static_cast<float>(0.05 + 0.9 * std::fabs(std::cos(2.3 * i))));
    source.Render();
    std::vector<std::uint8_t> largest = source.Chunk();
    std::printf("the largest state of the product: a chunk of %zu bytes (the cap: %lld)\n", largest.size(),
                static_cast<long long>(kCap));
    EXPECT_LT(static_cast<std::int64_t>(largest.size()), kCap / 64);
    ASSERT_EQ(target.SetChunk(largest.data(), static_cast<std::int64_t>(largest.size())), 1);
    EXPECT_EQ(target.Parameters(), source.Parameters());
    EXPECT_EQ(target.Chunk(), largest);
}

#endif

// The host chunk: the root name, every stored form on load, the exact round
// trip of every parameter kind, what a load leaves behind (empty undo, one
// after-load pass, one automation sweep), and refused input.
#include "core/errors/KGuard.h"
#include "io/codecs/BinaryText.h"
#include "io/codecs/KVariant.h"
#include "io/streams/KCompressionStream.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "io/xml/KXmlSettings.h"
#include "platform/module/WarningBox.h"
#include "plugin/state/KHostChunk.h"
#include "plugin/state/KStoreFlags.h"
#include "support/DeflateBomb.h"
#include "support/StatePlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using testsupport::StatePlugin;
using testsupport::TestHostAdapter;

namespace {

using Bytes = std::vector<uint8_t>;

struct ChunkHost {
    explicit ChunkHost(int32_t extra = 0) {
        auto p = std::make_unique<StatePlugin>(extra);
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        platform::ClearRecordedWarningBoxes();
    }
    Bytes Save() {
        KMemoryStream out;
        EXPECT_TRUE(SavePluginSettings(*plugin, out));
        return Bytes(out.GetData(), out.GetData() + out.GetSize());
    }
    bool Load(const Bytes& bytes) {
        return LoadPluginSettings(*plugin, bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    std::vector<double> Values() {
        std::vector<double> v;
        for (int32_t i = 0; i < plugin->GetParameterCount(); ++i)
            v.push_back(plugin->GetParameter(i)->GetNormalizedValue());
        return v;
    }
    int32_t Count(TestHostAdapter::EditKind kind) const {
        int32_t n = 0;
        for (const auto& e : host->edits) n += e.kind == kind ? 1 : 0;
        return n;
    }

    StatePlugin* plugin;
    std::unique_ptr<TestHostAdapter> host;
};

}  // namespace

TEST(HostChunk, RootNameKeepsAsciiLettersAndDigits) {
    struct Case {
        const char* display;
        const char* root;
    };
    for (const Case& c : {Case{"Vexholt", "Vexholtsettings"}, Case{"Vexholt 2 (x64)", "Vexholt2x64settings"},
                          Case{"", "settings"}, Case{"\xe9t\xe9 9", "t9settings"}}) {
        StatePlugin plugin;
        plugin.SetClassName(KString::FromLatin1(c.display), KString("Tools"));
        EXPECT_EQ(GetSettingsRootName(plugin).ToUtf8(), c.root) << c.display;
    }
}

TEST(HostChunk, SaveLoadSaveIsByteIdenticalAndRestoresEveryValue) {
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        ChunkHost source;
        source.plugin->Randomize(seed);
        const std::vector<double> values = source.Values();
        const Bytes first = source.Save();

        ChunkHost target;
        target.host->edits.clear();
        ASSERT_TRUE(target.Load(first));
        EXPECT_EQ(target.Values(), values) << seed;
        EXPECT_EQ(target.Save(), first) << seed;
        EXPECT_EQ(target.plugin->afterLoads, 1);
        EXPECT_FALSE(target.plugin->IsUndoAvailable());
        // One sweep: each public row that moved is told once, and no edit
        // gesture is reported for a load.
        int32_t moved = 0;
        for (int32_t i = 0; i < target.plugin->GetParameterCount(); ++i) {
            moved += values[i] != target.plugin->GetParameter(i)->GetDefaultNormalized() ? 1 : 0;
        }
        EXPECT_EQ(target.Count(TestHostAdapter::EditKind::HostValue), moved);

        EXPECT_EQ(target.Count(TestHostAdapter::EditKind::Perform), 0);
        EXPECT_EQ(target.Count(TestHostAdapter::EditKind::Begin), 0);
        EXPECT_TRUE(platform::RecordedWarningBoxes().empty());
    }
}

TEST(HostChunk, ALoadEmptiesTheUndoHistory) {
    ChunkHost h;
    const Bytes chunk = h.Save();
    h.plugin->UndoStoreSettings(true);
    ASSERT_TRUE(h.plugin->IsUndoAvailable());
    ASSERT_TRUE(h.Load(chunk));
    EXPECT_FALSE(h.plugin->IsUndoAvailable());
}

TEST(HostChunk, EveryStoredFormLoads) {
    ChunkHost source;
    source.plugin->Randomize(5);
    const std::vector<double> values = source.Values();
    const Bytes kbx = source.Save();
    // The same tree as text XML (plain and deflated) and as "$" + base64.
    KXmlNode tree;
    {
        KMemoryStream in;
        in.Attach(kbx.data(), static_cast<int64_t>(kbx.size()));
        tree.Load(in);
    }
    SetDisableKBX(1);
    KMemoryStream plainText;
    tree.SaveKBX(plainText, false);
    KMemoryStream deflatedText;
    tree.SaveKBX(deflatedText, true);
    SetDisableKBX(0);
    ASSERT_EQ(plainText.GetData()[0], '<');
    KString dollar;
    tree.SaveKBXText(dollar);
    const std::string dollarText = dollar.ToUtf8();
    ASSERT_EQ(dollarText[0], '$');

    for (const Bytes& form : {Bytes(plainText.GetData(), plainText.GetData() + plainText.GetSize()),
                              Bytes(deflatedText.GetData(), deflatedText.GetData() + deflatedText.GetSize()),
                              Bytes(dollarText.begin(), dollarText.end())}) {
        ChunkHost target;
        ASSERT_TRUE(target.Load(form));
        const std::vector<double> loaded = target.Values();
        ASSERT_EQ(loaded.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(loaded[i], values[i], 1e-12) << i;
    }
}

TEST(HostChunk, ARootOfAnotherNameLoadsAllTheSame) {
    const std::string text = "<Othersettings #=\"1\" #Count=\"42\" Version=\"133376\"/>";
    ChunkHost h;
    ASSERT_TRUE(h.Load(Bytes(text.begin(), text.end())));
    EXPECT_EQ(h.plugin->GetParameter(4)->GetText().ToUtf8(), "42");
}

TEST(HostChunk, UnreadableBlocksWarnAndLeaveTheStateAsItWas) {
    const Bytes bomb = testsupport::ZlibZeroBomb({'K', 'B', 'X', 0}, 80);
    const std::vector<Bytes> blocks = {Bytes{}, Bytes{'x'}, Bytes{0x78, 0xDA, 1, 2, 3}, Bytes{'<', 'a'}, bomb};
    for (const Bytes& block : blocks) {
        ChunkHost h;
        h.plugin->Randomize(9);
        const std::vector<double> before = h.Values();
        const int32_t afterLoads = h.plugin->afterLoads;
        EXPECT_FALSE(h.Load(block)) << block.size();
        EXPECT_EQ(h.Values(), before);
        EXPECT_EQ(h.plugin->afterLoads, afterLoads);
        const std::vector<std::string> boxes = platform::RecordedWarningBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("Error loading plugin settings for PassThrough.\n\n", 0), 0u) << boxes[0];
    }
}

// A bomb of a few dozen KiB that inflates to 80 MiB is refused at the host
// chunk's cap, not at the 64 MiB of presets and files. (One zlib layer
// inflates at most about 1032-fold, so the bomb is as small as deflate allows.)
TEST(HostChunk, ADecompressionBombIsRefusedAtTheChunkCap) {
    const Bytes bomb = testsupport::ZlibZeroBomb({'K', 'B', 'X', 0}, 80);
    ASSERT_LT(bomb.size(), 128u << 10);
    ChunkHost h;
    EXPECT_FALSE(h.Load(bomb));
    const std::vector<std::string> boxes = platform::RecordedWarningBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("exceeds the limit of " + std::to_string(kHostChunkInflateCap) + " bytes"),
              std::string::npos)
        << boxes[0];
}

// Bombs that inflate to a well-formed document (a root with megabytes of
// blanks in its tag): below the 64 MiB of files, yet far past any state, and
// far past the ratio of real chunks. Each is refused and the state stays.
TEST(HostChunk, BombsThatInflateToADocumentAreRefusedAndTheStateStays) {
    const std::string head = "<PassThroughsettings";
    const std::string tail = "/>";
    const Bytes prefix(head.begin(), head.end()), suffix(tail.begin(), tail.end());
    for (std::uint64_t mebibytes : {3, 8, 40}) {
        const Bytes bomb = testsupport::ZlibFillBomb(prefix, ' ', mebibytes, suffix);
        ChunkHost h;
        h.plugin->Randomize(5);
        const std::vector<double> before = h.Values();
        EXPECT_FALSE(h.Load(bomb)) << mebibytes;
        EXPECT_EQ(h.Values(), before) << mebibytes;
        const std::vector<std::string> boxes = platform::RecordedWarningBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("exceeds the limit of " +
                                std::to_string(GetHostChunkInflateLimit(int64_t(bomb.size()))) + " bytes"),
                  std::string::npos)
            << boxes[0];
    }
}

TEST(HostChunk, TheInflateLimitFollowsTheRatioBetweenFloorAndCap) {
    EXPECT_EQ(GetHostChunkInflateLimit(0), kHostChunkInflateFloor);
    EXPECT_EQ(GetHostChunkInflateLimit(100), kHostChunkInflateFloor);
    EXPECT_EQ(GetHostChunkInflateLimit(1000), 1000 * kHostChunkInflateRatio);
    EXPECT_EQ(GetHostChunkInflateLimit(kHostChunkInflateCap), kHostChunkInflateCap);
    EXPECT_EQ(GetHostChunkInflateLimit(INT64_MAX), kHostChunkInflateCap);
}

// A chunk whose tree inflates past the floor at an ordinary ratio still
// loads: the bound is on bombs, not on large states.
TEST(HostChunk, ALargeStateAtAnOrdinaryRatioLoads) {
    KXmlNode root(KString("PassThroughsettings"));
    uint32_t seed = 1;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        KXmlNode* item = root.AddSubItem(KString("Item"));
        KVariant v;
        v.SetInteger(static_cast<int32_t>(seed >> 8));
        item->SetAttribute(KXmlName(KString("Value")), v);
    }
    KMemoryStream plain, packed;
    root.SaveKBX(plain, false);
    root.SaveKBX(packed, true);
    ASSERT_GT(plain.GetSize(), kHostChunkInflateFloor);
    ASSERT_LT(plain.GetSize(), kHostChunkInflateCap);
    ChunkHost h;
    EXPECT_TRUE(h.Load(Bytes(packed.GetData(), packed.GetData() + packed.GetSize())))
        << (platform::RecordedWarningBoxes().empty() ? "" : platform::RecordedWarningBoxes()[0]);
}

// A store that aborts part-way still ends in a defined state: Setup ran, the
// history is empty, the hooks ran, and the load reports failure.
TEST(HostChunk, AnAbortedStoreRunsTheFinishAndReportsFailure) {
    ChunkHost source;
    source.plugin->Randomize(11);
    const Bytes chunk = source.Save();
    ChunkHost h;
    h.plugin->UndoStoreSettings(true);
    h.plugin->failSectionsOnRead = true;
    EXPECT_FALSE(h.Load(chunk));
    EXPECT_EQ(h.plugin->afterLoads, 1);
    EXPECT_FALSE(h.plugin->IsUndoAvailable());
    EXPECT_FALSE(h.plugin->Options().storing);
    EXPECT_EQ(h.plugin->AutomationSuppression().load(), 0);
    EXPECT_EQ(h.Values(), source.Values());  // the parameters before the failing section were taken
    ASSERT_EQ(platform::RecordedWarningBoxes().size(), 1u);
}

// A save that fails half-way hands the host nothing.
TEST(HostChunk, AStoreThatFailsWhileSavingWritesNothing) {
    ChunkHost h;
    h.plugin->Randomize(3);
    h.plugin->failSectionsOnWrite = true;
    KMemoryStream out;
    EXPECT_FALSE(SavePluginSettings(*h.plugin, out));
    EXPECT_EQ(out.GetSize(), 0);
    ASSERT_EQ(platform::RecordedWarningBoxes().size(), 1u);
    EXPECT_EQ(platform::RecordedWarningBoxes()[0].rfind("Error saving plugin settings for PassThrough.", 0), 0u);
}

TEST(HostChunk, AFailedWriteReportsFailure) {
    class FailingStream : public KMemoryStream {
    public:
        void Write(const void*, std::int64_t) override {
            throw KException(KString("Disk full."), KException::InvalidData);
        }
    };
    ChunkHost h;
    FailingStream out;
    EXPECT_FALSE(SavePluginSettings(*h.plugin, out));
    EXPECT_EQ(out.GetSize(), 0);
    ASSERT_EQ(platform::RecordedWarningBoxes().size(), 1u);
    EXPECT_EQ(platform::RecordedWarningBoxes()[0], "Error saving plugin settings for PassThrough.\n\nDisk full.");
}

// Any other exception inside the store is reported once and handled the same.
TEST(HostChunk, AForeignErrorInTheStoreIsReportedAndTheFinishRuns) {
    static std::vector<std::string> reports;
    reports.clear();
    const KSystemExceptionHook previous =
        SetSystemExceptionHook([](const KString& text) { reports.push_back(text.ToUtf8()); });
    ChunkHost source;
    const Bytes chunk = source.Save();
    ChunkHost h;
    h.plugin->foreignErrorOnRead = true;
    EXPECT_FALSE(h.Load(chunk));
    SetSystemExceptionHook(previous);
    EXPECT_EQ(reports, std::vector<std::string>{"SYSTEM EXCEPTION! StoreLock"});
    EXPECT_EQ(h.plugin->afterLoads, 1);
    EXPECT_FALSE(h.plugin->Options().storing);
}

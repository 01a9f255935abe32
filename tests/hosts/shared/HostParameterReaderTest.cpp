#include "hosts/shared/KHostParameterReader.h"
#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using testsupport::HostParameterPlugin;
using testsupport::TestHostAdapter;

class HostParameterReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto p = std::make_unique<HostParameterPlugin>();
        plugin = p.get();
        p->AddValue("Gain");
        p->AddValue("Mix");
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        reader = std::make_unique<KHostParameterReader>(*plugin);
    }
    // Runs the check while another thread holds the host-parameter lock.
    template <class Check>
    void WhileLockBusy(Check&& check) {
        testsupport::ThreadActor actor;
        actor.Run([&] { plugin->ParameterLock().Lock(); });
        check();
        actor.Run([&] { plugin->ParameterLock().Unlock(); });
    }

    HostParameterPlugin* plugin = nullptr;
    std::unique_ptr<TestHostAdapter> host;
    std::unique_ptr<KHostParameterReader> reader;
};

TEST_F(HostParameterReaderTest, ReadsRowsAndAnswersNeutrallyOutsideTheTable) {
    plugin->ValueAt(1).SetNormalizedValue(0.25);
    EXPECT_DOUBLE_EQ(reader->Value(1), 0.25);
    EXPECT_EQ(reader->Name(0).ToUtf8(), "Gain");
    for (int32_t index : {-1, 2, 1000}) {
        EXPECT_EQ(reader->Value(index), 0.0) << index;
        EXPECT_TRUE(reader->Name(index).IsEmpty()) << index;
        EXPECT_TRUE(reader->DisplayText(index).IsEmpty()) << index;
    }
}

TEST_F(HostParameterReaderTest, ABusyLockAnswersTheLastValueAtOnce) {
    plugin->ValueAt(0).SetNormalizedValue(0.75);
    ASSERT_DOUBLE_EQ(reader->Value(0), 0.75);
    reader->NoteReported(1, 0.4);
    WhileLockBusy([&] {
        EXPECT_DOUBLE_EQ(reader->Value(0), 0.75);
        EXPECT_DOUBLE_EQ(reader->Value(1), 0.4);
        EXPECT_EQ(reader->Value(7), 0.0);
        EXPECT_TRUE(reader->Name(0).IsEmpty());
        EXPECT_EQ(reader->DefaultValue(0), 0.0);
    });
    EXPECT_EQ(reader->Name(0).ToUtf8(), "Gain");
}

// A host shows its own formatting of the raw value for an empty text: a busy
// lock answers the text last read (every row has one from the start), and a
// text of another value only when that value was formatted before.
TEST_F(HostParameterReaderTest, ABusyLockAnswersTheLastTextAtOnce) {
    const std::string start = reader->DisplayText(1).ToUtf8();
    ASSERT_FALSE(start.empty());
    const std::string half = reader->TextForValue(0, 0.5).ToUtf8();
    WhileLockBusy([&] { EXPECT_EQ(reader->DisplayText(1).ToUtf8(), start); });
    plugin->ValueAt(1).SetNormalizedValue(0.25);
    const std::string quarter = reader->DisplayText(1).ToUtf8();
    ASSERT_NE(quarter, start);
    WhileLockBusy([&] {
        EXPECT_EQ(reader->DisplayText(1).ToUtf8(), quarter);
        EXPECT_EQ(reader->TextForValue(0, 0.5).ToUtf8(), half);
        EXPECT_TRUE(reader->TextForValue(0, 0.625).IsEmpty());
        EXPECT_TRUE(reader->DisplayText(7).IsEmpty());
    });
    // A reader made while the lock is busy has no texts to answer yet.
    WhileLockBusy([&] {
        KHostParameterReader late(*plugin);
        EXPECT_TRUE(late.DisplayText(0).IsEmpty());
    });
}

TEST_F(HostParameterReaderTest, TheStartValueIsTheValueTheParameterHadWhenTheReaderWasMade) {
    // A plug-in whose settings start a parameter away from its defined default.
    plugin->ValueAt(1).SetNormalizedValue(0.25);
    KHostParameterReader started(*plugin);
    plugin->ValueAt(1).SetNormalizedValue(0.75);
    EXPECT_DOUBLE_EQ(started.StartValue(1), 0.25);
    EXPECT_DOUBLE_EQ(started.StartValue(0), plugin->ValueAt(0).GetDefaultNormalized());
    EXPECT_EQ(started.StartValue(7), 0.0);
}

TEST_F(HostParameterReaderTest, ResizingKeepsWhatWasRemembered) {
    reader->NoteReported(0, 0.6);
    reader->Resize(5);
    reader->NoteReported(4, 0.9);
    WhileLockBusy([&] {
        EXPECT_DOUBLE_EQ(reader->Value(0), 0.6);
        EXPECT_DOUBLE_EQ(reader->Value(4), 0.9);
    });
}

}  // namespace

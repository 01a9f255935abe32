#include "platform/gui/GuiLoop.h"
#include "platform/gui/MessageSink.h"
#include "platform/system/MillisecondClock.h"

#include <gtest/gtest.h>

#include <vector>

using platform::GuiLoop;

TEST(GuiLoopTest, TimersRunWhenDueAndRearmFromTheTick) {
    GuiLoop loop;
    std::vector<int> runs;
    loop.StartTimer(100, 1000, [&] { runs.push_back(1); });
    loop.StartTimer(250, 1000, [&] { runs.push_back(2); });
    int pumped = 0;
    loop.SetPendingEventPump([&] { ++pumped; });
    struct Step {
        uint32_t now;
        std::vector<int> expected;
    };
    const Step steps[] = {{1099, {}}, {1100, {1}}, {1150, {}}, {1260, {1, 2}}, {1359, {}}, {1360, {1}}};
    for (const Step& s : steps) {
        runs.clear();
        loop.Tick(s.now);
        EXPECT_EQ(runs, s.expected) << s.now;
    }
    EXPECT_EQ(pumped, 6);
}

TEST(GuiLoopTest, TheClockMayWrapAndACallbackMayStopItsTimer) {
    GuiLoop loop;
    int runs = 0;
    GuiLoop::TimerId id = 0;
    id = loop.StartTimer(100, 0xFFFFFFC0u, [&] {
        if (++runs == 2) loop.StopTimer(id);
    });
    loop.Tick(0xFFFFFFFFu);
    EXPECT_EQ(runs, 0);
    loop.Tick(36);  // 0xFFFFFFC0 + 100 wraps to 36
    EXPECT_EQ(runs, 1);
    loop.Tick(136);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(loop.IsRunning(id));
    loop.Tick(1000);
    EXPECT_EQ(runs, 2);
}

TEST(GuiLoopTest, GuiTimerStopsWithItsOwner) {
    struct FixedClock : platform::MillisecondClock {
        uint32_t Milliseconds() const override { return 5000; }
    } clock;
    const platform::MillisecondClock* previous = platform::SetMillisecondClock(&clock);
    const int before = GuiLoop::Instance().TimerCount();
    int runs = 0;
    {
        platform::GuiTimer timer;
        timer.Start(100, [&] { ++runs; });
        EXPECT_EQ(GuiLoop::Instance().TimerCount(), before + 1);
        GuiLoop::Instance().Tick(5100);
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(GuiLoop::Instance().TimerCount(), before);
    GuiLoop::Instance().Tick(5300);
    EXPECT_EQ(runs, 1);
    platform::SetMillisecondClock(previous);
}

TEST(MessageSinkTest, RecordsAndAnswersAsScripted) {
    using platform::MessageAnswer;
    using platform::MessageKind;
    platform::ClearRecordedMessages();
    platform::ScriptMessageAnswer(MessageAnswer::No);
    EXPECT_EQ(platform::ShowMessage("Title", "Replace?", MessageKind::Question), MessageAnswer::No);
    EXPECT_EQ(platform::ShowMessage("Title", "Again?", MessageKind::Question), MessageAnswer::Yes);
    EXPECT_EQ(platform::ShowMessage("Oops", "Failed.", MessageKind::Error), MessageAnswer::Ok);
    const auto records = platform::RecordedMessages();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].title, "Title");
    EXPECT_EQ(records[0].text, "Replace?");
    EXPECT_EQ(records[2].kind, MessageKind::Error);
    for (int i = 0; i < 300; ++i) platform::ShowMessage("t", "x", MessageKind::Information);
    EXPECT_EQ(platform::RecordedMessages().size(), 256u);
    platform::ClearRecordedMessages();
    EXPECT_TRUE(platform::RecordedMessages().empty());
}

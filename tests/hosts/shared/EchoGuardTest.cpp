#include "hosts/shared/KEchoGuard.h"
#include "hosts/shared/KEditorResizeHold.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(EchoGuard, AnEchoInsideTheSendIsRecognisedAndTheCounterComesBack) {
    std::atomic<int32_t> counter{0};
    bool echoSeen = false;
    {
        KEchoGuard guard(counter);
        echoSeen = KEchoGuard::IsHostEcho(counter);  // the host answering from inside its callback
    }
    EXPECT_TRUE(echoSeen);
    EXPECT_EQ(counter.load(), 0);
    EXPECT_FALSE(KEchoGuard::IsHostEcho(counter));
}

TEST(EchoGuard, TwoLoweringsAfterOneRaisingLeaveZero) {
    std::atomic<int32_t> counter{0};
    KEchoGuard::Raise(counter);
    KEchoGuard::Lower(counter);
    KEchoGuard::Lower(counter);
    EXPECT_EQ(counter.load(), 0);
}

TEST(EchoGuard, AThrowingSendLowersTheCounter) {
    std::atomic<int32_t> counter{0};
    try {
        KEchoGuard guard(counter);
        throw std::runtime_error("host failed");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(counter.load(), 0);
}

TEST(EditorResizeHold, ASecondHolderIsRefusedUntilTheFirstGivesItBack) {
    std::atomic<int32_t> flag{0};
    {
        KEditorResizeHold first(flag);
        ASSERT_TRUE(first.Held());
        KEditorResizeHold second(flag);
        EXPECT_FALSE(second.Held());
    }
    EXPECT_EQ(flag.load(), 0);
    KEditorResizeHold again(flag);
    EXPECT_TRUE(again.Held());
}

}  // namespace

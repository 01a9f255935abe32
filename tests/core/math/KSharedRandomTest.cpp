#include "core/errors/KWarningBox.h"
#include "core/math/KRandom48.h"
#include "core/math/KSharedRandom.h"
#include "platform/module/WarningBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

TEST(SharedRandom, SequenceFromStateZero) {
    const uint64_t saved = SharedRandom::GetState();
    SharedRandom::SetState(0);
    EXPECT_EQ(SharedRandom::Next(), 0u);
    EXPECT_EQ(SharedRandom::GetState(), 11u);
    EXPECT_EQ(SharedRandom::Next(), 4232237u);
    EXPECT_EQ(SharedRandom::GetState(), 277363943098u);
    EXPECT_EQ(SharedRandom::Next(), 178803790u);
    SharedRandom::SetState(saved);
}

TEST(SharedRandom, BothNamesStepTheOneSeededState) {
    // The generator the parameters, envelopes and expressions draw from is the
    // one seeded at load: a state set through either name is the other's.
    const uint64_t saved = SharedRandom::GetState();
    SharedRandom::SetState(4242);
    EXPECT_EQ(KRandom48::State(), 4242u);
    const uint32_t first = KRandom48::Next();
    EXPECT_EQ(first, static_cast<uint32_t>(SharedRandom::Step(4242) >> 16));
    EXPECT_EQ(SharedRandom::GetState(), SharedRandom::Step(4242));
    KRandom48::SetState(4242);
    EXPECT_EQ(SharedRandom::Next(), first);
    SharedRandom::SetState(saved);
}

TEST(SharedRandom, RangeAndIdentifier) {
    SharedRandom::SetState(12345);
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = SharedRandom::NextInRange(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
    }
    EXPECT_EQ(SharedRandom::NextInRange(5, 5), 5);
    // A state whose next step gives 0xFFFFFFFF maps to identifier 0: search
    // is impractical, so check the mapping through the step function instead.
    uint64_t state = 0;
    for (int i = 0; i < 10; ++i) state = SharedRandom::Step(state);
    SharedRandom::SetState(state);
    const uint32_t expected = static_cast<uint32_t>(SharedRandom::Step(state) >> 16);
    EXPECT_EQ(SharedRandom::NextIdentifier(), expected == 0xFFFFFFFFu ? 0u : expected);
}

// Concurrent draws are one atomic step each: together the threads consume
// exactly the sequence a single thread would, without repeats or losses.
TEST(SharedRandom, ConcurrentDrawsConsumeTheSequenceOnce) {
    constexpr int kThreads = 4, kDraws = 5000;
    SharedRandom::SetState(777);
    std::vector<uint64_t> expectedStates;
    uint64_t state = 777;
    std::multiset<uint32_t> expected;
    for (int i = 0; i < kThreads * kDraws; ++i) {
        state = SharedRandom::Step(state);
        expected.insert(static_cast<uint32_t>(state >> 16));
    }
    std::vector<std::vector<uint32_t>> drawn(kThreads);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load()) {}
            for (int i = 0; i < kDraws; ++i) drawn[t].push_back(SharedRandom::Next());
        });
    go = true;
    for (auto& thread : threads) thread.join();
    std::multiset<uint32_t> got;
    for (auto& values : drawn) got.insert(values.begin(), values.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(SharedRandom::GetState(), state);
}

namespace {
bool gOpenDuringPresent = false;
std::string gPresented;
void CapturePresenter(const std::string& text) {
    gOpenDuringPresent = IsWarningBoxOpen();
    gPresented = text;
}
}  // namespace

TEST(WarningBox, HeadlessByDefaultAndCapturable) {
    platform::ClearRecordedWarningBoxes();
    ShowWarningBox(KString("Could not create plugin."));
    ASSERT_EQ(platform::RecordedWarningBoxes().size(), 1u);
    EXPECT_EQ(platform::RecordedWarningBoxes()[0], "Could not create plugin.");
    EXPECT_FALSE(IsWarningBoxOpen());

    platform::SetWarningBoxPresenter(&CapturePresenter);
    KString(u"caf\u00e9 \u20ac").ShowWarning();
    platform::SetWarningBoxPresenter(nullptr);
    EXPECT_TRUE(gOpenDuringPresent);
    EXPECT_EQ(gPresented, "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_FALSE(IsWarningBoxOpen());
    platform::ClearRecordedWarningBoxes();
}

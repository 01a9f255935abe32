#include "core/events/KEventQueue.h"
#include "gui/controls/KControlEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kShift = 0x40;
constexpr uint8_t kLeftButton = 0x01;

class ShortcutTaker : public KEventReceiver {
public:
    void Take(const KShortcutArgs& args) {
        commands.push_back(args.command);
        modifiers.push_back(args.modifiers);
    }
    std::vector<uint64_t> commands;
    std::vector<uint8_t> modifiers;
};

}  // namespace

TEST(KShortcutEvent, EntriesMatchExactlyOrByAtLeastTheirModifiersAndOnlyInTheirPhase) {
    struct Case {
        uint8_t entryModifiers;
        bool atLeast;
        bool preview;
        uint8_t pressed;
        uint8_t pressedPhase;
        bool matches;
    };
    const Case cases[] = {
        {0, false, false, 0, 0, true},
        {0, false, false, kLeftButton, 0, true},  // mouse buttons do not count
        {0, false, false, kCtrl, 0, false},
        {0, true, false, kCtrl | kShift, 0, true},
        {kCtrl, true, false, kCtrl | kShift, 0, true},
        {kCtrl, false, false, kCtrl | kShift, 0, false},
        {kCtrl | kShift, true, false, kCtrl, 0, false},
        {0, false, true, 0, 0, false},  // a preview entry never sees the later phase
        {0, false, false, 0, 1, false},
    };
    for (const Case& c : cases) {
        KShortcutEvent event;
        ShortcutTaker taker;
        KEventQueue queue;
        event.Add(65, c.entryModifiers, c.atLeast, c.preview, &taker, &ShortcutTaker::Take);
        KShortcutArgs args{nullptr, nullptr, 65, c.pressed, KPoint{}, c.pressedPhase};
        const int32_t index = static_cast<int32_t>(&c - cases);
        EXPECT_EQ(event.Execute(&queue, args), c.matches) << index;
        EXPECT_EQ(event.Matches(65, c.pressed, c.pressedPhase != 0), c.matches) << index;
        EXPECT_EQ(queue.Count(), c.matches ? 1 : 0) << index;
        queue.ExecutePendingEvents();
        EXPECT_EQ(taker.commands.size(), c.matches ? 1u : 0u) << index;
    }
}

TEST(KShortcutEvent, EveryMatchingEntryGetsTheKeyInOrderWithItsCommandAndDisconnectedOnesNone) {
    KShortcutEvent event;
    ShortcutTaker first;
    ShortcutTaker second;
    KEventQueue queue;
    event.Add(13, 0, true, false, &first, &ShortcutTaker::Take, 7);
    event.Add(13, kCtrl, false, false, &second, &ShortcutTaker::Take, 8);
    event.Add(13, 0, false, false, &second, &ShortcutTaker::Take, 9);
    KShortcutArgs ctrlEnter{nullptr, nullptr, 13, static_cast<uint8_t>(kCtrl | kLeftButton), KPoint{}, 0};
    ASSERT_TRUE(event.Execute(&queue, ctrlEnter));
    KShortcutArgs enter{nullptr, nullptr, 13, 0, KPoint{}, 0};
    ASSERT_TRUE(event.Execute(&queue, enter));
    queue.ExecutePendingEvents();
    EXPECT_EQ(first.commands, (std::vector<uint64_t>{7, 7}));
    EXPECT_EQ(first.modifiers, (std::vector<uint8_t>{kCtrl, 0}));
    EXPECT_EQ(second.commands, (std::vector<uint64_t>{8, 9}));
    // A receiver that went takes nothing more; dropped payloads are never delivered.
    second.DisconnectAll();
    ASSERT_TRUE(event.Execute(&queue, enter));
    event.CancelPending();
    EXPECT_EQ(queue.Count(), 0);
    KShortcutArgs ctrl{nullptr, nullptr, 13, kCtrl, KPoint{}, 0};
    EXPECT_TRUE(event.Execute(&queue, ctrl));
    queue.ExecutePendingEvents();
    EXPECT_EQ(first.commands.size(), 3u);
    EXPECT_EQ(second.commands.size(), 2u);
}

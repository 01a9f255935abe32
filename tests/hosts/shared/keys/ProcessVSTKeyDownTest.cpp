// Host key calls against a recording control tree: which events go out, in
// which order, and what the call answers.
#include "hosts/shared/keys/ProcessVSTKeyDown.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingTarget : public KKeyInputTarget {
public:
    uint8_t GetModifierKeys() const override { return modifiers; }
    void GetWindowMousePosition(int32_t& x, int32_t& y) const override {
        x = 12;
        y = 34;
    }
    bool DeliverInput(const KKeyInput& event) override {
        events.push_back(event);
        return event.code == KKeyInput::kCharacter ? useCharacters : useKeys;
    }

    uint8_t modifiers = 0;
    bool useCharacters = true;
    bool useKeys = true;
    std::vector<KKeyInput> events;
};

struct Sent {
    int32_t code;
    int32_t value;  // the character of a character event, the key code of a key event
};

struct KeyCase {
    int32_t character;
    int32_t virtualKey;
    uint8_t modifiers;
    bool down;
    std::vector<Sent> expected;
};

}  // namespace

TEST(ProcessVSTKeyDown, SendsTheEventsOfTheTable) {
    constexpr int32_t C = KKeyInput::kCharacter, D = KKeyInput::kKeyDown, U = KKeyInput::kKeyUp;
    constexpr uint8_t kShift = KKeyInput::kShift;
    const KeyCase cases[] = {
        {'1', 0, kShift, true, {{C, '!'}}},
        {'1', 0, kShift, false, {}},
        {'9', 0, kShift, true, {{C, '('}}},
        {'0', 0, kShift, true, {{C, ')'}}},
        {'1', 0, 0, true, {{C, '1'}, {D, 49}}},
        {'1', 0, 0, false, {{U, 49}}},
        {'a', 0, 0, true, {{C, 'a'}, {D, 65}}},
        {'A', 0, 0, true, {{C, 'a'}, {D, 65}}},
        {'a', 0, kShift, true, {{C, 'A'}, {D, 65}}},
        {0, 16, 0, true, {{D, 34}}},
        {0, 8, 0, true, {{D, 34}}},
        {0, 11, 0, true, {{D, 37}}},
        {0, 23, 0, false, {{U, 47}}},
        {13, 0, 0, false, {{U, 13}}},
        {8, 0, kShift, true, {{D, 8}}},
        {32, 0, 0, true, {{C, 32}}},
        {0, 7, 0, true, {{C, 32}}},
        {0, 7, 0, false, {}},
        {'-', 0, 0, true, {{C, '-'}}},
        {0x00E9, 0, kShift, true, {{C, 0x00E9}}},
        {0x1F600, 0, 0, true, {}},
    };
    for (const KeyCase& k : cases) {
        RecordingTarget target;
        target.modifiers = k.modifiers;
        const bool used = ProcessVSTKeyDown(k.character, k.virtualKey, target, k.down);
        SCOPED_TRACE(testing::Message() << "character " << k.character << " key " << k.virtualKey << " down "
                                        << k.down);
        ASSERT_EQ(target.events.size(), k.expected.size());
        for (std::size_t i = 0; i < k.expected.size(); ++i) {
            const KKeyInput& e = target.events[i];
            EXPECT_EQ(e.code, k.expected[i].code);
            EXPECT_EQ(e.code == C ? int32_t{e.character} : e.keyCode, k.expected[i].value);
            EXPECT_EQ(e.modifiers, k.modifiers);
            EXPECT_EQ(e.x, 12);
            EXPECT_EQ(e.y, 34);
        }
        EXPECT_EQ(used, !k.expected.empty());
    }
}

TEST(ProcessVSTKeyDown, KeysWithoutTranslationSendNothing) {
    for (int32_t key : {3, 5, 17, 20, 0, 30, 24, 40, 51, -1}) {
        RecordingTarget target;
        EXPECT_FALSE(ProcessVSTKeyDown(0, key, target, true)) << key;
        EXPECT_TRUE(target.events.empty()) << key;
    }
}

TEST(ProcessVSTKeyDown, EitherEventBeingUsedCounts) {
    RecordingTarget target;
    target.useCharacters = false;
    EXPECT_TRUE(ProcessVSTKeyDown('x', 0, target, true));
    target.useKeys = false;
    EXPECT_FALSE(ProcessVSTKeyDown('x', 0, target, true));
    target.useCharacters = true;
    EXPECT_TRUE(ProcessVSTKeyDown('x', 0, target, true));
}

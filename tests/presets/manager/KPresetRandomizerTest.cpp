// The randomizer's ranges: how many presets it merges, how a weighted walk
// chooses, and what a failing, missing or hostile input gives.
#include "presets/manager/KPresetManager.h"

#include "core/errors/KException.h"
#include "core/math/KSharedRandom.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using xmltest::AttributeText;
using xmltest::LoadQuoted;

namespace {

class ChoiceTarget : public KPresetObject {
public:
    bool LoadPreset(KXmlNode& node) override {
        ++loads;
        setting = AttributeText(node, "Setting");
        if (throws) throw KException(KString("half-way"));
        return true;
    }
    std::string setting;
    bool throws = false;
    int loads = 0;
};

// count presets that carry only a name, in the multi set or at the top.
std::string Presets(int count, bool multi) {
    std::string tree = "<Tpresets>";
    if (multi) tree += "<Directory Name='Randomizer Multi'>";
    for (int i = 0; i < count; ++i) tree += "<preset name='p" + std::to_string(i) + "'/>";
    if (multi) tree += "</Directory>";
    return tree + "</Tpresets>";
}

struct Bound {
    Bound() { m.SetTarget(&target, KString("T"), KString("/nonexistent-vexholt/T.presets")); }
    ChoiceTarget target;
    KPresetManager m;
};

}  // namespace

TEST(KPresetRandomizer, MergesAsManyPresetsAsTheSetSizeAsks) {
    // A preset with only a name costs 3 draws to merge (the index, the value
    // coin, the name attribute's draw); the base costs 1.
    struct Case {
        int count;
        bool multi;
        int merged;
        int32_t result;
    };
    for (const Case& c : {Case{10, false, 2, 10}, Case{10, true, 4, 100}, Case{6, false, 1, 6}, Case{6, true, 3, 36},
                          Case{2, false, 1, 2}, Case{30, true, 8, 900}}) {
        Bound b;
        LoadQuoted(b.m.PresetTree(), Presets(c.count, c.multi).c_str());
        SharedRandom::SetState(4711);
        EXPECT_EQ(b.m.Randomize(), c.result);
        uint64_t expected = 4711;
        for (int i = 0; i < 1 + 3 * c.merged; ++i) expected = SharedRandom::Step(expected);
        EXPECT_EQ(SharedRandom::GetState(), expected) << c.count << (c.multi ? " multi" : "");
    }
}

TEST(KPresetRandomizer, AWeightOfZeroIsChosenOnlyWhenTheDrawIsZero) {
    const char* tree =
        "<Tpresets><Directory Name='Randomizer'>"
        "<Directory Name='zero' Probability='0' Merge='0'><preset name='a' Setting='zero'/><preset name='b' "
        "Setting='zero'/></Directory>"
        "<Directory Name='full' Merge='0'><preset name='c' Setting='full'/><preset name='d' Setting='full'/>"
        "</Directory></Directory></Tpresets>";
    // The draws: the set coin, then the sub-folder draw modulo 100.
    int seen[2] = {0, 0};
    for (uint64_t seed = 0; seed < 400; ++seed) {
        SharedRandom::SetState(seed);
        SharedRandom::Next();
        const uint32_t r = SharedRandom::Next() % 100;
        Bound b;
        LoadQuoted(b.m.PresetTree(), tree);
        SharedRandom::SetState(seed);
        ASSERT_EQ(b.m.Randomize(), 2);
        EXPECT_EQ(b.target.setting, r == 0 ? "zero" : "full") << seed;
        ++seen[r == 0 ? 0 : 1];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST(KPresetRandomizer, NegativeWeightsCountAsZeroAndNeverEndTheWalkWithoutAChoice) {
    // Every weight negative or zero: no draw, the first is chosen.
    Bound b;
    LoadQuoted(b.m.PresetTree(),
               "<Tpresets><Directory Name='Randomizer'>"
               "<Directory Name='n' Probability='-50' Merge='0'><preset name='a' Setting='first' Probability='-3'/>"
               "<preset name='b' Setting='second' Probability='-9223372036854775807'/></Directory>"
               "<Directory Name='m' Probability='-1'><preset name='c'/><preset name='d'/></Directory>"
               "</Directory></Tpresets>");
    for (uint64_t seed : {1u, 2u, 3u, 99u}) {
        SharedRandom::SetState(seed);
        EXPECT_EQ(b.m.Randomize(), 2);
        EXPECT_EQ(b.target.setting, "first");
    }
    // Huge weights add up without overflowing into a negative total.
    LoadQuoted(b.m.PresetTree(),
               "<Tpresets><preset name='a' Setting='a' Probability='9223372036854775807'/>"
               "<preset name='b' Setting='b' Probability='9223372036854775807'/></Tpresets>");
    SharedRandom::SetState(5);
    EXPECT_EQ(b.m.Randomize(), 2);
    EXPECT_FALSE(b.target.setting.empty());
}

TEST(KPresetRandomizer, AFailingTargetOrNoTargetIsNothingLoaded) {
    Bound b;
    LoadQuoted(b.m.PresetTree(), Presets(3, false).c_str());
    b.target.throws = true;
    EXPECT_EQ(b.m.Randomize(), 0);
    EXPECT_EQ(b.target.loads, 1);

    KPresetManager never;
    EXPECT_EQ(never.Randomize(), 0);
    KPresetManager untargeted;
    untargeted.SetTarget(nullptr, KString("T"), KString("/nonexistent-vexholt/T.presets"));
    LoadQuoted(untargeted.PresetTree(), Presets(3, false).c_str());
    EXPECT_EQ(untargeted.Randomize(), 0);

    // A packed preset whose value is no tree: nothing reaches the target.
    Bound packed;
    LoadQuoted(packed.m.PresetTree(),
               "<Tpresets><preset name='a' compressed='1'>$AAAA</preset><preset name='b' compressed='1'>$AAAA"
               "</preset></Tpresets>");
    EXPECT_EQ(packed.m.Randomize(), 0);
    EXPECT_EQ(packed.target.loads, 0);
}

// The parameter list: every identifier found at the place it was added,
// whether the list grew as it was filled or had its room made first; every
// record read back byte for byte as it was added or replaced.
#include "hosts/vst3/sdk/KVst3ParameterList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

vst3::ParameterInfo InfoOf(vst3::ParamID id, double defaultValue) {
    vst3::ParameterInfo info{};
    info.id = id;
    info.defaultNormalizedValue = defaultValue;
    return info;
}

// Dense identifiers, the bypass, controllers in strides and the extremes:
// enough to grow the table several times and to collide in it.
std::vector<vst3::ParamID> Identifiers() {
    std::vector<vst3::ParamID> ids;
    for (vst3::ParamID i = 0; i < 40; ++i) ids.push_back(i);
    ids.push_back(32767);
    for (vst3::ParamID c = 0; c < 130; ++c) {
        for (vst3::ParamID ch = 0; ch < 16; ch += 5) ids.push_back(10000 + ch * 130 + c);
    }
    ids.push_back(0xFFFFFFFFu);
    ids.push_back(1u << 31);
    return ids;
}

}  // namespace

TEST(Vst3ParameterList, FindsEveryIdentifierGrownOrReserved) {
    const std::vector<vst3::ParamID> ids = Identifiers();
    KVst3ParameterList list;
    for (bool reserve : {false, true}) {
        list.Clear();
        if (reserve) list.Reserve(static_cast<int32_t>(ids.size()));
        for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_TRUE(list.Add(InfoOf(ids[i], i % 3 == 0 ? 1.5 : 0.25)));
        EXPECT_FALSE(list.Add(InfoOf(ids[7], 0.0))) << reserve;
        EXPECT_FALSE(list.Add(InfoOf(0xFFFFFFFFu, 0.0))) << reserve;
        ASSERT_EQ(list.Count(), static_cast<int32_t>(ids.size()));
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const int32_t at = static_cast<int32_t>(i);
            vst3::ParameterInfo byIndex{};
            vst3::ParameterInfo byId{};
            ASSERT_TRUE(list.InfoAt(at, byIndex));
            ASSERT_TRUE(list.Find(ids[i], byId)) << reserve << " " << ids[i];
            ASSERT_EQ(byIndex.id, ids[i]);
            ASSERT_EQ(byId.id, ids[i]);
            EXPECT_EQ(list.GetNormalized(ids[i]), i % 3 == 0 ? 1.0 : 0.25);
            ASSERT_TRUE(list.SetNormalized(ids[i], static_cast<double>(i) / static_cast<double>(ids.size())));
        }
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(list.GetNormalized(ids[i]), static_cast<double>(i) / static_cast<double>(ids.size()));
        for (vst3::ParamID absent : {40u, 32766u, 10001u + 130u, 0xFFFFFFFEu}) {
            EXPECT_FALSE(list.Contains(absent)) << absent;
            vst3::ParameterInfo untouched{};
            untouched.stepCount = 77;
            EXPECT_FALSE(list.Find(absent, untouched)) << absent;
            EXPECT_EQ(untouched.stepCount, 77) << absent;
            EXPECT_FALSE(list.SetNormalized(absent, 0.5)) << absent;
            EXPECT_EQ(list.GetNormalized(absent), 0.0) << absent;
        }
    }
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Contains(0));
    EXPECT_TRUE(list.Add(InfoOf(0, 0.0)));
}

namespace {

// A record built as the adapter builds one: zeros, then the texts written.
vst3::ParameterInfo Record(vst3::ParamID id, const std::u16string& title, const std::u16string& shortTitle,
                           const std::u16string& units) {
    vst3::ParameterInfo info{};
    info.id = id;
    const auto put = [](vst3::String128 to, const std::u16string& text) {
        for (std::size_t i = 0; i < text.size() && i < 128; ++i) to[i] = text[i];
    };
    put(info.title, title);
    put(info.shortTitle, shortTitle);
    put(info.units, units);
    info.stepCount = static_cast<int32_t>(id % 5);
    info.defaultNormalizedValue = 0.125 * static_cast<double>(id % 9);
    info.unitId = static_cast<vst3::UnitID>(id % 3) - 1;
    info.flags = static_cast<int32_t>(id * 2654435761u);
    return info;
}

// Every byte of what the list hands over, read into a record holding a
// pattern first.
void ExpectReadsAs(const KVst3ParameterList& list, int32_t at, const vst3::ParameterInfo& expected) {
    vst3::ParameterInfo got;
    std::memset(&got, 0xA5, sizeof got);
    ASSERT_TRUE(list.InfoAt(at, got)) << at;
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "entry " << at << " id " << expected.id;
    std::memset(&got, 0x5A, sizeof got);
    ASSERT_TRUE(list.Find(expected.id, got));
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "id " << expected.id;
}

}  // namespace

TEST(Vst3ParameterList, RecordsReadBackByteForByteThroughAddsAndReplaces) {
    const std::u16string full127(127, u'x');
    const std::u16string full128(128, u'y');  // no terminator: all 128 units are the text
    const std::u16string wide = u"Gain \u00b5 \u2126 \u6e7f";
    struct Case {
        std::u16string title, shortTitle, units;
    };
    // clang-format off
    const Case cases[] = {
        {u"", u"", u""},
        {u"A", u"", u""},
        {u"Threshold", u"Thr", u"dB"},
        {full127, full128, wide},
        {full128, u"", full127},
        {wide, wide, wide},
    };
    // clang-format on
    // Enough entries to fill several pool blocks.
    std::vector<vst3::ParameterInfo> expected;
    for (vst3::ParamID id = 0; id < 240; ++id) {
        const Case& c = cases[id % std::size(cases)];
        expected.push_back(Record(id * 7 + 1, c.title, c.shortTitle, c.units));
    }
    KVst3ParameterList list;
    for (const vst3::ParameterInfo& info : expected) ASSERT_TRUE(list.Add(info));
    for (std::size_t i = 0; i < expected.size(); ++i) ExpectReadsAs(list, static_cast<int32_t>(i), expected[i]);

    // Each entry replaced by the next case's texts: shorter, longer, empty
    // and the same, in place or in new room; every other entry unchanged.
    for (int round = 1; round <= 2; ++round) {
        for (std::size_t i = 0; i < expected.size(); i += 3) {
            const Case& c = cases[(i + round) % std::size(cases)];
            vst3::ParameterInfo changed = Record(expected[i].id, c.title, c.shortTitle, c.units);
            changed.stepCount = round;
            ASSERT_TRUE(list.SetNormalized(changed.id, 0.75));
            ASSERT_TRUE(list.Replace(changed));
            expected[i] = changed;
            EXPECT_EQ(list.GetNormalized(changed.id), 0.75);
        }
        for (std::size_t i = 0; i < expected.size(); ++i) ExpectReadsAs(list, static_cast<int32_t>(i), expected[i]);
    }
    EXPECT_FALSE(list.Replace(Record(2, u"absent", u"", u"")));
    EXPECT_EQ(list.Count(), static_cast<int32_t>(expected.size()));

    // Filled again after a clear, from the start.
    list.Clear();
    ASSERT_TRUE(list.Add(expected[3]));
    ExpectReadsAs(list, 0, expected[3]);
}

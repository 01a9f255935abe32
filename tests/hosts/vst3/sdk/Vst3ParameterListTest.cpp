// The parameter list: every identifier found at the place it was added,
// whether the list grew as it was filled or had its room made first.
#include "hosts/vst3/sdk/KVst3ParameterList.h"

#include <gtest/gtest.h>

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
            ASSERT_EQ(list.Find(ids[i]), list.InfoAt(at)) << reserve << " " << ids[i];
            ASSERT_EQ(list.InfoAt(at)->id, ids[i]);
            EXPECT_EQ(list.GetNormalized(ids[i]), i % 3 == 0 ? 1.0 : 0.25);
            ASSERT_TRUE(list.SetNormalized(ids[i], static_cast<double>(i) / static_cast<double>(ids.size())));
        }
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(list.GetNormalized(ids[i]), static_cast<double>(i) / static_cast<double>(ids.size()));
        for (vst3::ParamID absent : {40u, 32766u, 10001u + 130u, 0xFFFFFFFEu}) {
            EXPECT_FALSE(list.Contains(absent)) << absent;
            EXPECT_EQ(list.Find(absent), nullptr) << absent;
            EXPECT_FALSE(list.SetNormalized(absent, 0.5)) << absent;
            EXPECT_EQ(list.GetNormalized(absent), 0.0) << absent;
        }
    }
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Contains(0));
    EXPECT_TRUE(list.Add(InfoOf(0, 0.0)));
}

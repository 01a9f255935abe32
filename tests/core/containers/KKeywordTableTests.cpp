#include "core/containers/KKeywordTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
const char* const kChannelModes[13] = {"Left + Right",
                                       "Left",
                                       "Right",
                                       "Mono",
                                       "Stereo",
                                       "Mono + Stereo",
                                       "Left + Right (neg)",
                                       "Left & zero Right",
                                       "Right & zero Left",
                                       "Mono & zero Stereo",
                                       "Stereo & zero Mono",
                                       "Surround",
                                       "Ambisonics"};
const KKeywordTable<13> gChannelModes(kChannelModes);

const char* const kPointTypes[13] = {"Mode 1",   "Mode 2", "Mode 3", "Free 1", "Double 1",  "Double 2", "Smooth 1",
                                     "Smooth 2", "Stairs", "Pulses", "Saw",    "Triangles", "Sines"};
const KKeywordTable<13> gPointTypes(kPointTypes);

const char* const kDomains[2] = {"Off", "Linear frequency"};
const KKeywordTable<2> gDomains(kDomains);
}  // namespace

TEST(KKeywordTable, ChannelModes) {
    struct Case {
        KString text;
        int32_t index;
    };
    const Case cases[] = {
        {KString("mono"), 3}, {KString(u"STEREO"), 4},        {KString("Ambisonics"), 12},     {KString("Quad"), -1},
        {KString(""), -1},    {KString(u"mono + stereo"), 5}, {KString("Mono + Stereox"), -1}, {KString("Mon"), -1}};
    for (const Case& c : cases) EXPECT_EQ(gChannelModes.IndexOf(c.text), c.index) << c.text;
}

TEST(KKeywordTable, EveryKeywordFindsItselfInAnyCase) {
    for (int32_t i = 0; i < 13; ++i) {
        KString upper = KString::FromLatin1(kPointTypes[i]);
        EXPECT_EQ(gPointTypes.IndexOf(KString::FromLatin1(kPointTypes[i])), i);
        KString lower = upper;
        lower.MakeLower();
        EXPECT_EQ(gPointTypes.IndexOf(lower), i);
        EXPECT_EQ(gChannelModes.IndexOf(KString::FromLatin1(kChannelModes[i])), i);
    }
}

TEST(KKeywordTable, TwoKeywordsHashOneCharacter) {
    EXPECT_EQ(gDomains.HashLength(), 1);
    EXPECT_EQ(gDomains.IndexOf(KString("linear FREQUENCY")), 1);
    EXPECT_EQ(gDomains.IndexOf(KString("Offset")), -1);  // same first character, then the chain fails
    EXPECT_EQ(gDomains.IndexOf(KString("off")), 0);
}

TEST(KKeywordTable, TextSharingTheHashedPrefixStillNeedsTheWholeText) {
    const size_t l = std::min<size_t>(static_cast<size_t>(gChannelModes.HashLength()), std::strlen(kChannelModes[12]));
    KString prefix = KString::FromLatin1(std::string_view(kChannelModes[12], l));
    prefix.Append(KString("zzzz"));
    EXPECT_EQ(gChannelModes.IndexOf(prefix), -1);
}

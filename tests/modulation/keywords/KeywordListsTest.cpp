#include "modulation/keywords/KeywordLists.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dsp/dynamics/detector/DetectorModeNames.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

namespace {

template <int32_t N>
void ExpectEveryKeywordFindsItself(const KKeywordList<N>& list, int32_t prefix) {
    EXPECT_EQ(list.table.HashLength(), prefix) << list.table.Keyword(0);
    for (int32_t i = 0; i < N; ++i) {
        EXPECT_EQ(list.table.IndexOf(KString::FromLatin1(list.table.Keyword(i))), i) << list.table.Keyword(i);
        EXPECT_STREQ(list.Write(i), list.table.Keyword(i));
    }
    EXPECT_EQ(list.Write(N), nullptr);
    EXPECT_EQ(list.Write(-1), nullptr);
}

TEST(KeywordLists, EveryListSettlesOnItsPrefixAndFindsEveryKeyword) {
    ExpectEveryKeywordFindsItself(MultiParameterModeKeywords(), 2);
    ExpectEveryKeywordFindsItself(MultiParameterPanelTypeKeywords(), 9);
    ExpectEveryKeywordFindsItself(ModulatorKindKeywords(), 2);
    ExpectEveryKeywordFindsItself(FollowerModeKeywords(), 3);
    ExpectEveryKeywordFindsItself(TransientModeKeywords(), 1);
    ExpectEveryKeywordFindsItself(ReleaseTimeModeKeywords(), 1);
    ExpectEveryKeywordFindsItself(NoteControllerModeKeywords(), 11);
    ExpectEveryKeywordFindsItself(ModulationSlotOperationKeywords(), 2);
    ExpectEveryKeywordFindsItself(AnalyzerChannelModeKeywords(), 1);
    ExpectEveryKeywordFindsItself(BitmapLayoutKeywords(), 3);
    ExpectEveryKeywordFindsItself(CornerTypeKeywords(), 8);
    ExpectEveryKeywordFindsItself(InversionKeywords(), 1);
    ExpectEveryKeywordFindsItself(StandardBitmapKeywords(), 2);
    ExpectEveryKeywordFindsItself(PlacementKeywords(), 8);
    ExpectEveryKeywordFindsItself(CaptionTypeKeywords(), 1);
    ExpectEveryKeywordFindsItself(StandardColorKeywords(), 2);
    ExpectEveryKeywordFindsItself(ModalValueKeywords(), 2);
}

TEST(KeywordLists, ModeTableHashesSlotsAndChains) {
    const KString normal("Normal");
    const auto at = [&](int32_t i) { return static_cast<uint32_t>(normal.At(i)); };
    EXPECT_EQ(kkeyword::Hash(at, normal.Length(), 2), 189);
    EXPECT_EQ(189 % 5, 4);
    const KKeywordTable<5>& table = MultiParameterModeKeywords().table;
    const int32_t slots[5] = {1, 3, 4, 2, 0};  // "Switch", "Banks", "Meter", "Trigger", "Normal"
    const int32_t chains[5] = {5, 2, 5, 5, 0};
    for (int32_t s = 0; s < 5; ++s) {
        EXPECT_EQ(table.SlotKeyword(s), slots[s]) << s;
        EXPECT_EQ(table.SlotNext(s), chains[s]) << s;
    }
}

TEST(KeywordLists, LookupsCompareWholeWordsIgnoringCase) {
    struct Case {
        KString word;
        int32_t index;
    };
    const Case modes[] = {{KString("Normal"), 0}, {KString(u"nORMAL"), 0}, {KString("meter"), 4},
                          {KString("METER"), 4},  {KString("Norm"), -1},   {KString("Normal "), -1},
                          {KString(""), -1}};
    for (const Case& c : modes) EXPECT_EQ(MultiParameterModeKeywords().table.IndexOf(c.word), c.index) << c.word;
    const Case release[] = {{KString("Linear 1"), 3}, {KString("linear 2"), 4}, {KString("Linear"), -1}};
    for (const Case& c : release) EXPECT_EQ(ReleaseTimeModeKeywords().table.IndexOf(c.word), c.index) << c.word;
    const Case placement[] = {{KString("left,top"), 5},
                              {KString("LEFT,TOP"), 5},
                              {KString("left, top"), -1},
                              {KString("yyy"), 3},
                              {KString("xxx"), 7}};
    for (const Case& c : placement) EXPECT_EQ(PlacementKeywords().table.IndexOf(c.word), c.index) << c.word;
}

TEST(KeywordLists, WideCharactersHashOnTheirLowByteButMatchOnlyThemselves) {
    // U+016E has the low byte of 'n': the word hashes as "normal" does.
    const char16_t wide[] = {0x016E, u'o', u'r', u'm', u'a', u'l', 0};
    const KString word(wide);
    const KString plain("normal");
    const auto hash = [](const KString& s) {
        return kkeyword::Hash([&](int32_t i) { return static_cast<uint32_t>(s.At(i)); }, s.Length(), 2);
    };
    EXPECT_EQ(hash(word), hash(plain));
    EXPECT_EQ(MultiParameterModeKeywords().table.IndexOf(word), -1);
}

TEST(KeywordLists, ReadersTurnEmptyAndUnknownWordsIntoTheirFallback) {
    struct Case {
        int32_t (*read)(const KStringBase&);
        const char* word;
        int32_t expected;
    };
    const Case cases[] = {
        {[](const KStringBase& w) { return AnalyzerChannelModeKeywords().Read(w); }, "", 2},
        {[](const KStringBase& w) { return AnalyzerChannelModeKeywords().Read(w); }, "Stereo", 2},
        {[](const KStringBase& w) { return AnalyzerChannelModeKeywords().Read(w); }, "left and RIGHT", 3},
        {[](const KStringBase& w) { return CornerTypeKeywords().Read(w); }, "Square", 1},
        {[](const KStringBase& w) { return InversionKeywords().Read(w); }, "upside down", 3},
        {[](const KStringBase& w) { return StandardColorKeywords().Read(w); }, "purple", 1},
        {[](const KStringBase& w) { return NoteControllerModeKeywords().Read(w); }, "Chord", 0},
        {[](const KStringBase& w) { return MultiParameterModeKeywords().Read(w); }, "banks", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(KString::FromLatin1(c.word)), c.expected) << c.word;
}

TEST(KeywordLists, AttributeReaderUsesTheReadersOwnDefaultWhenAbsent) {
    KXmlNode node;
    const KXmlName mode("Mode");
    EXPECT_EQ(ReadKeywordAttribute(node, mode, NoteControllerModeKeywords(), kNoteControllerModeAbsent), 3);
    KVariant v;
    v.SetText(KString("Nonsense"));
    node.SetAttribute(mode, v);
    EXPECT_EQ(ReadKeywordAttribute(node, mode, NoteControllerModeKeywords(), kNoteControllerModeAbsent), 0);
    v.SetText(KString("Switch (all octaves)"));
    node.SetAttribute(mode, v);
    EXPECT_EQ(ReadKeywordAttribute(node, mode, NoteControllerModeKeywords(), kNoteControllerModeAbsent), 7);
}

TEST(KeywordLists, TheReleaseTimeListIsTheDetectorsTable) {
    EXPECT_EQ(&ReleaseTimeModeKeywords().table, &ReleaseTimeModeNames());
}

}  // namespace

// The arpeggiator's stored form: what a fresh one writes, what an empty or
// out-of-range node reads as, matrix values of every length, and banks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "io/xml/KXmlNode.h"
#include "modulation/arpeggiator/KArp.h"
#include "support/XmlAttributeNames.h"
#include "support/XmlTestSupport.h"

namespace {

class QuietHost : public KArpHost {
public:
    void SendArpNote(const KMIDINoteEvent&) override {}
    void ResetMIDIState() override {}
};

const KStoreContext kArpStoreWrite{1};
const KStoreContext kArpStoreRead{0};

TEST(KArpStore, AFreshArpeggiatorWritesOnlyItsRate) {
    QuietHost host;
    KArp arp(host);
    KXmlNode node(KString("Arp"));
    arp.Store(node, kArpStoreWrite, true);
    EXPECT_EQ(AttributeNames(node), "Rate");
    EXPECT_EQ(xmltest::AttributeText(node, "Rate"), "2");
    EXPECT_EQ(node.GetChildCount(), 0);
}

TEST(KArpStore, AnEmptyNodeReadsAsTheStoreDefaults) {
    QuietHost host;
    KArp arp(host);
    arp.ignoreVelocity = false;
    arp.autoReset = false;
    arp.monophonic = true;
    arp.Matrix(7).SetNote(0, 0, true);
    KXmlNode node(KString("Arp"));
    arp.Store(node, kArpStoreRead, true);
    EXPECT_EQ(arp.Rate().Value().Get(), KArp::kStoredRateDefault);
    EXPECT_TRUE(arp.ignoreVelocity);
    EXPECT_TRUE(arp.autoReset);
    EXPECT_FALSE(arp.monophonic);
    EXPECT_FALSE(arp.noteLength8);
    EXPECT_TRUE(arp.HasMatrix(1));
    EXPECT_FALSE(arp.HasMatrix(7));
}

TEST(KArpStore, StoredNumbersAreLimitedToTheirRanges) {
    struct Case {
        const char* key;
        int64_t stored;
        int32_t (*read)(KArp&);
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"Rate", 12, [](KArp& a) { return a.Rate().Value().Get(); }, 9},
        {"Rate", -3, [](KArp& a) { return a.Rate().Value().Get(); }, 0},
        {"Steps", 99, [](KArp& a) { return a.Steps().Value().Get(); }, 32},
        {"Bank", 0, [](KArp& a) { return a.Bank().Value().Get(); }, 1},
        {"Bank", 1000, [](KArp& a) { return a.Bank().Value().Get(); }, 64},
        {"Channel", 17, [](KArp& a) { return a.Channel().Value().Get(); }, 16},
        {"Octaves", -1, [](KArp& a) { return a.Octaves().Value().Get(); }, 1},
    };
    for (const Case& c : cases) {
        QuietHost host;
        KArp arp(host);
        KXmlNode node(KString("Arp"));
        node.SetAttribute(KXmlName(KString::FromLatin1(c.key)), xmltest::Int(c.stored));
        arp.Store(node, kArpStoreRead, true);
        EXPECT_EQ(c.read(arp), c.expected) << c.key << " " << c.stored;
    }
}

TEST(KArpStore, MatrixValuesOfAnyLength) {
    struct Case {
        const char* element;
        int32_t bytes;
        // whether the stored bytes (all entries set) were taken
        bool taken;
    };
    for (const Case c :
         {Case{"Matrix", 400, true}, Case{"Matrix", 900, true}, Case{"OctaveMatrix", 159, false},
          Case{"OctaveMatrix", 161, true}, Case{"VelocityMatrix", 127, false}, Case{"ProbabilityMatrix", 128, true}}) {
        QuietHost host;
        KArp arp(host);
        KXmlNode node(KString("Arp"));
        const std::vector<uint8_t> value(static_cast<std::size_t>(c.bytes), 1);
        node.GetOrAddSubItem(KString::FromLatin1(c.element))->SetValueData(value.data(), c.bytes, false);
        arp.Store(node, kArpStoreRead, true);
        const KArpMatrix& m = arp.Matrix(1);
        const std::string name = c.element;
        if (name == "Matrix") {
            const int32_t filled = std::min(c.bytes, 800);
            for (int32_t i = 0; i < 800; ++i) {
                ASSERT_EQ(m.Note(i / 32, i % 32), i < filled) << c.bytes << " entry " << i;
            }
        } else if (name == "OctaveMatrix") {
            EXPECT_EQ(m.Octave(0, 0), c.taken) << c.bytes;
            EXPECT_TRUE(m.Octave(KArpMatrix::kZeroOctaveRow, 31)) << c.bytes;
        } else if (name == "VelocityMatrix") {
            EXPECT_EQ(m.Velocity(3, 5), c.taken) << c.bytes;
        } else {
            EXPECT_EQ(m.Probability(3, 5), c.taken) << c.bytes;
        }
    }
}

TEST(KArpStore, AStepWithoutOctaveIsWrittenUnshifted) {
    QuietHost host;
    KArp arp(host);
    arp.Matrix(1).SetOctave(KArpMatrix::kZeroOctaveRow, 5, false);
    KXmlNode node(KString("Arp"));
    arp.Store(node, kArpStoreWrite, true);
    // Fixed before writing, the octave rows are their default again.
    EXPECT_EQ(node.FindSubItem(KString("OctaveMatrix")), nullptr);
    EXPECT_TRUE(arp.Matrix(1).Octave(KArpMatrix::kZeroOctaveRow, 5));
}

TEST(KArpStore, RoundTripKeepsSettingsAndBanks) {
    QuietHost host;
    KArp arp(host);
    arp.Enabled().Set(true);
    arp.Steps().Value().Set(12);
    arp.Rate().Value().Set(2);
    arp.Shuffle().Value().Set(1.5);
    arp.Tempo().Value().Set(140.0);
    arp.Hold().Set(true);
    arp.noteLength8 = true;
    arp.ignoreVelocity = false;
    arp.Matrix(1).SetNote(3, 7, true);
    arp.Matrix(1).SetProbability(2, 9, true);
    arp.Matrix(5).SetVelocity(3, 1, true);
    arp.Matrix(9);  // exists at its defaults: stored as an empty element
    KXmlNode node(KString("Arp"));
    arp.Store(node, kArpStoreWrite, true);
    EXPECT_NE(node.FindSubItem(KString("Bank9")), nullptr);

    KArp back(host);
    back.Store(node, kArpStoreRead, true);
    EXPECT_TRUE(back.Enabled().Get());
    EXPECT_EQ(back.Steps().Value().Get(), 12);
    EXPECT_EQ(back.Rate().Value().Get(), 2);
    EXPECT_DOUBLE_EQ(back.Shuffle().Value().Get(), 1.5);
    EXPECT_DOUBLE_EQ(back.Tempo().Value().Get(), 140.0);
    EXPECT_TRUE(back.Hold().Get());
    EXPECT_TRUE(back.noteLength8);
    EXPECT_FALSE(back.ignoreVelocity);
    EXPECT_TRUE(back.Matrix(1).Note(3, 7));
    EXPECT_TRUE(back.Matrix(1).Probability(2, 9));
    EXPECT_TRUE(back.HasMatrix(5));
    EXPECT_TRUE(back.Matrix(5).Velocity(3, 1));
    EXPECT_TRUE(back.HasMatrix(9));
    EXPECT_FALSE(back.HasMatrix(6));

    KXmlNode again(KString("Arp"));
    back.Store(again, kArpStoreWrite, true);
    EXPECT_EQ(AttributeNames(again), AttributeNames(node));
}

}  // namespace

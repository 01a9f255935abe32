// The modulator as a feature section: its 24 link value parameters and
// their host rows, the public-links check, and that a block in which the
// settings side holds the section lock writes no target.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "core/locks/KLockGuard.h"
#include "support/AttachedMultiParameterPlugin.h"
#include "support/XmlTestSupport.h"

using testsupport::AttachedMultiParameterPlugin;
using testsupport::MultiParameterPlugin;

namespace {

struct LFOSectionInstance : AttachedMultiParameterPlugin {
    explicit LFOSectionInstance(int32_t marked = INT32_MAX)
        : AttachedMultiParameterPlugin(1, [&](MultiParameterPlugin& p) {
              p.Options().markedModulatorIndex = marked;
              p.Multi().Modulators(2);
          }) {
        plugin->UpdateParameterList(true);
    }
    KLFO& Lfo(int32_t i) { return plugin->Multi().GetModulators()->At(i); }
    std::string Name(int32_t row) const { return plugin->GetHostParameterName(row, true).ToUtf8(); }
    // The section update of a load: link value parameters made or dropped,
    // the host table built again.
    bool Rebuild() {
        const bool changed = plugin->RebuildSectionParameters();
        plugin->UpdateParameterList(true);
        return changed;
    }
};

TEST(KLFOSection, LinkValueRowsFollowTheSwitchWithTheirCodes) {
    LFOSectionInstance a(1);
    EXPECT_EQ(a.Lfo(0).GetLinkValues(), nullptr);
    ASSERT_TRUE(a.Rebuild());  // a fresh modulator's public-links flag is on
    ASSERT_NE(a.Lfo(0).GetLinkValues(), nullptr);
    EXPECT_FALSE(a.Rebuild());  // asked again: nothing new

    const int32_t first = a.plugin->GetHostRowCount();
    a.plugin->Multi().GetModulators()->RegisterHostParameters(*a.plugin);
    struct Case {
        int32_t offset;
        const char* name;
        uint32_t code;
    };
    const Case cases[] = {
        {0, "Modulators - Mod 1 - Enabled", 0},
        {1, "Modulators - Mod 1 - Parameter 1 Value", 0},
        {2, "Modulators - Mod 1 - Parameter 1 MaxValue", 3},
        {3, "Modulators - Mod 1 - Parameter 1 Range", 0},
        {4, "Modulators - Mod 1 - Parameter 2 Value", 71},
        {24, "Modulators - Mod 1 - Parameter 8 Range", 71},
        {25, "Modulators - Mod 1 - Frequency", 0},
        {77 + 24, "Modulators - Mod 2 - Enabled", 90000},
        {77 + 24 + 1, "Modulators - Mod 2 - Parameter 1 Value", 90000},
        {77 + 24 + 2, "Modulators - Mod 2 - Parameter 1 MaxValue", 90000},
        {77 + 24 + 24, "Modulators - Mod 2 - Parameter 8 Range", 90000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.Name(first + c.offset), c.name) << c.offset;
        EXPECT_EQ(a.plugin->GetHostRow(first + c.offset)->GetParameter().GetStamp(), c.code) << c.name;
        if (c.offset > 0 && c.offset <= 24) {
            EXPECT_FALSE(a.plugin->GetHostRow(first + c.offset)->GetParameter().HasFlagA(0x80)) << c.name;
        }
    }
}

TEST(KLFOSection, ALinkValueParameterReachesItsLinkAndStaysPublicWhileTargeted) {
    LFOSectionInstance a;
    ASSERT_TRUE(a.Rebuild());
    ParameterLink& link = a.Lfo(0).AddLink(nullptr);
    link.SetParameterName(KString("Gain"));
    link.SetTargetIndex(a.RowOf("Gain"));
    link.ValueParameter().SetNormalizedValue(0.25);
    KLinkValueParameter& value = (*a.Lfo(0).GetLinkValues())[0];
    EXPECT_EQ(value.GetTarget(), &link.ValueParameter());
    EXPECT_DOUBLE_EQ(value.GetNormalizedValue(), 0.25);

    // A multiparameter link to Mod 1's first link value keeps Mod 1's set;
    // Mod 2's, targeted by nothing, goes at the next section update.
    KMultiParameter& mp = a.plugin->Mp(0);
    ParameterLink& mpLink = mp.AddLink(mp.CreateLink());
    mpLink.SetParameterName(KString("Modulators - Mod 1 - Parameter 1 Value"));
    mpLink.SetTargetIndex(a.RowOf("Modulators - Mod 1 - Parameter 1 Value"));
    ASSERT_GE(mpLink.GetTargetIndex(), 0);
    for (int32_t i = 0; i < 2; ++i) a.Lfo(i).UpdatePublicLinks();
    EXPECT_TRUE(a.Lfo(0).GetPublicLinks());
    EXPECT_FALSE(a.Lfo(1).GetPublicLinks());
    EXPECT_TRUE(a.Rebuild());
    EXPECT_NE(a.Lfo(0).GetLinkValues(), nullptr);
    EXPECT_EQ(a.Lfo(1).GetLinkValues(), nullptr);
}

TEST(KLFOSection, ABlockWhileTheSettingsSideHoldsTheLinksWritesNoTarget) {
    LFOSectionInstance a;
    KLFO& lfo = a.Lfo(0);
    ParameterLink& link = lfo.AddLink(nullptr);
    link.SetParameterName(KString("Gain"));
    link.SetTargetIndex(a.RowOf("Gain"));
    lfo.SetOn(true);
    lfo.Setup(48000.0, false);
    KParameter* gain = link.GetTarget();
    ASSERT_NE(gain, nullptr);
    gain->SetNormalizedValue(0.125);
    const KTransportInfo transport{};
    {
        KLockGuard held(lfo.SectionLock());
        bool missed = true;
        // The block runs on another thread, as the audio thread would.
        std::thread block([&] {
            lfo.Process(nullptr, 64, 0, transport);
            missed = gain->GetNormalizedValue() == 0.125;
        });
        block.join();
        EXPECT_TRUE(missed);
    }
    lfo.Process(nullptr, 64, 0, transport);
    EXPECT_NE(gain->GetNormalizedValue(), 0.125);
}

}  // namespace

namespace {

TEST(KLFOSection, ASectionPresetCarriesTheLinksAlone) {
    LFOSectionInstance a;
    KLFO& lfo = a.Lfo(0);
    lfo.SetFrequency(3.0);
    for (const char* target : {"Gain", "Drive"}) {
        ParameterLink& link = lfo.AddLink(nullptr);
        link.SetParameterName(KString::FromLatin1(target));
        link.SetTargetIndex(a.RowOf(target));
    }
    lfo.LinkAt(1).SetInvert(true);
    KXmlNode preset(KString("preset"));
    ASSERT_TRUE(lfo.SavePreset(preset, 0, true, KString()));

    KLFO& other = a.Lfo(1);
    other.AddLink(nullptr);
    ASSERT_TRUE(other.LoadPreset(preset));
    ASSERT_EQ(other.GetLinkCount(), 2);
    EXPECT_EQ(other.LinkAt(0).GetTarget(), lfo.LinkAt(0).GetTarget());
    EXPECT_TRUE(other.LinkAt(1).GetInvert());
    EXPECT_EQ(other.GetFrequency(), 1.0);  // settings are not part of it
    other.SetOn(true);
    EXPECT_TRUE(other.IsActive());

    // A cancelled name leaves the preset node as it was.
    const KPresetNameDialog previous = SetPresetNameDialog([](KString&, KString&) { return false; });
    KXmlNode cancelled(KString("preset"));
    EXPECT_FALSE(lfo.SavePreset(cancelled, 0, false, KString("Mine")));
    EXPECT_EQ(cancelled.GetChildCount(), 0);
    SetPresetNameDialog(previous);
}

}  // namespace

namespace {

TEST(KLFOSection, TheShapeSetComesWithTheSectionUpdateAndGoesWhenNothingTargetsIt) {
    LFOSectionInstance a;
    KLFO& lfo = a.Lfo(0);
    EXPECT_EQ(lfo.Generator().Flags().assignable, 0);  // a defined modulator asks for none
    EXPECT_EQ(lfo.ShapeGroup().GetSet(), nullptr);
    EXPECT_EQ(lfo.ShapeGroup().Shape().GetStamp(), 5u);
    a.Rebuild();
    EXPECT_FALSE(a.Rebuild());

    lfo.Generator().Flags().assignable = 1;  // as a load or an editor asks
    ASSERT_TRUE(a.Rebuild());
    ASSERT_NE(lfo.ShapeGroup().GetSet(), nullptr);
    const int32_t skew = a.RowOf("Modulators - Mod 1 - Shape - Transformations - Skew");
    ASSERT_GE(skew, 0);
    EXPECT_EQ(&a.plugin->GetHostRow(skew)->GetParameter(), &lfo.ShapeGroup().GetSet()->skew);

    // Targeted by a modulator link, the set stays; untargeted it goes.
    ParameterLink& link = a.Lfo(1).AddLink(nullptr);
    link.SetParameterName(KString("Modulators - Mod 1 - Shape - Transformations - Skew"));
    link.SetTargetIndex(skew);
    lfo.UpdatePublicLinks();
    EXPECT_TRUE(a.Rebuild());  // the link values, targeted by nothing, go
    EXPECT_EQ(lfo.GetLinkValues(), nullptr);
    EXPECT_NE(lfo.ShapeGroup().GetSet(), nullptr);
    a.Lfo(1).DeleteLinks();
    lfo.UpdatePublicLinks();
    EXPECT_EQ(lfo.Generator().Flags().assignable, 0);
    EXPECT_TRUE(a.Rebuild());
    EXPECT_EQ(lfo.ShapeGroup().GetSet(), nullptr);
    EXPECT_LT(a.RowOf("Modulators - Mod 1 - Shape - Transformations - Skew"), 0);
}

}  // namespace

namespace {

TEST(KLFOSection, AStateWithLinksBringsTheirLinkValueRowsWithTheLoad) {
    struct Case {
        const char* flag;  // "ParameterRangesEnabled" as stored, nullptr: absent
        bool links;
        bool values;
    };
    const Case cases[] = {{nullptr, true, true}, {"0", true, false}, {"1", false, false}, {nullptr, false, false}};
    for (const Case& c : cases) {
        KLFO lfo;
        KXmlNode node(KString("LFO0"));
        if (c.flag != nullptr) node.SetAttribute(KXmlName("ParameterRangesEnabled"), xmltest::Text(c.flag));
        KXmlNode* list = node.AddSubItem(KString("ParameterListPreset"));
        if (c.links)
            list->AddSubItem(KString("parameter"))->SetAttribute(KXmlName("ParameterName"), xmltest::Text("Gain"));
        lfo.StoreSettings(node, KStoreContext{});
        EXPECT_EQ(lfo.GetPublicLinks(), c.values) << c.flag << c.links;
    }

    LFOSectionInstance a;
    ParameterLink& link = a.Lfo(1).AddLink(nullptr);
    link.SetParameterName(KString("Gain"));
    link.SetTargetIndex(a.RowOf("Gain"));
    a.Lfo(1).SetOn(true);
    const AttachedMultiParameterPlugin::Bytes saved = a.Save();
    LFOSectionInstance b;
    ASSERT_TRUE(b.Load(saved));
    ASSERT_NE(b.Lfo(1).GetLinkValues(), nullptr);
    EXPECT_GE(b.RowOf("Modulators - Mod 2 - Parameter 1 Value"), 0);
    EXPECT_EQ(b.Lfo(1).LinkAt(0).GetTarget(), &b.plugin->GetHostRow(b.RowOf("Gain"))->GetParameter());
    EXPECT_EQ(b.Save(), saved);
}

}  // namespace

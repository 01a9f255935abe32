// The whole-state store of a plug-in and the base parameter store: what a
// default plug-in writes, the attribute-name forms, section stores, and the
// global settings keys.
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "plugin/state/KStoreFlags.h"
#include "support/StatePlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::StatePlugin;
using testsupport::TestHostAdapter;

namespace {

struct StoreHost {
    explicit StoreHost(int32_t maxChannels = 8) {
        auto p = std::make_unique<StatePlugin>();
        p->Options().maxChannels = maxChannels;
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
    }
    void Write(KXmlNode& node) {
        KStoreContext writing;
        writing.flags = kStoreFlagWriting;
        plugin->Store(node, writing);
    }
    void Read(KXmlNode& node) {
        KStoreContext reading;
        plugin->Store(node, reading);
    }
    StatePlugin* plugin;
    std::unique_ptr<TestHostAdapter> host;
};

std::vector<std::string> StoreAttributeNames(const KXmlNode& node) {
    std::vector<std::string> names;
    for (KXmlAttribute* a = node.Attributes().First(); a != nullptr; a = a->next)
        names.push_back(a->name.Text().ToUtf8());
    return names;
}

void SetInt(KXmlNode& node, const char* key, int32_t value) {
    KVariant v;
    v.SetInteger(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

void SetText(KXmlNode& node, const char* key, const char* text) {
    KVariant v;
    v.SetText(KString::FromLatin1(text));
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

}  // namespace

TEST(PluginStore, ADefaultPluginWritesTheMarkerAndTheVersionOnly) {
    StoreHost h;
    KXmlNode node(KString("State"));
    h.Write(node);
    EXPECT_EQ(StoreAttributeNames(node), (std::vector<std::string>{"#", "Version"}));
    ASSERT_TRUE(node.HasAttribute(KXmlName(KString("#"))));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 1);
    ASSERT_TRUE(node.HasAttribute(KXmlName(KString("Version"))));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 133376);
    EXPECT_EQ(node.GetChildCount(), 0);  // no "MultiParameters", "LFOs" or "ParamLock"
}

TEST(PluginStore, ChangedParametersFollowTheMarkerInListOrder) {
    StoreHost h;
    h.plugin->GetParameter(4)->SetNormalizedValue(1.0);  // "Count"
    h.plugin->GetParameter(1)->SetNormalizedValue(0.5);  // "Mix"
    KXmlNode node(KString("State"));
    h.Write(node);
    EXPECT_EQ(StoreAttributeNames(node), (std::vector<std::string>{"#", "#Mix", "#Count", "Version"}));
}

TEST(PluginStore, TheMarkerChoosesTheAttributeNames) {
    struct Case {
        int32_t marker;  // -1: none
        const char* key;
        bool taken;
    };
    for (const Case& c : {Case{-1, "parameterCount", true}, Case{-1, "#Count", false}, Case{0, "parameterCount", true},
                          Case{1, "#Count", true}, Case{1, "parameterCount", false}}) {
        StoreHost h;
        KXmlNode node(KString("State"));
        if (c.marker >= 0) SetInt(node, "#", c.marker);
        SetInt(node, c.key, 42);
        h.Read(node);
        EXPECT_EQ(h.plugin->GetParameter(4)->GetText().ToUtf8(), c.taken ? "42" : "5") << c.marker << " " << c.key;
    }
}

TEST(PluginStore, AParameterThatIsNotPersistentIsNeitherWrittenNorRead) {
    StoreHost h;
    KParameter* count = h.plugin->GetParameter(4);
    count->SetNormalizedValue(1.0);
    count->SetFlagB(KParameterBase::kPersistent, false);
    KXmlNode node(KString("State"));
    h.Write(node);
    EXPECT_EQ(StoreAttributeNames(node), (std::vector<std::string>{"#", "Version"}));
    SetInt(node, "#Count", 7);
    h.Read(node);
    EXPECT_EQ(count->GetText().ToUtf8(), "100");
}

TEST(PluginStore, ASectionStoreStopsAtTheNextBoundary) {
    StoreHost h;
    for (int32_t i = 1; i < h.plugin->GetParameterCount(); ++i) h.plugin->GetParameter(i)->SetNormalizedValue(1.0);
    KStoreContext writing;
    writing.flags = kStoreFlagWriting;
    {
        // The group is the first parameter and no boundary follows: all of
        // them, those at their defaults too (the open group and "Enable"),
        // since a section preset carries its whole section.
        KXmlNode node(KString("Preset"));
        EXPECT_TRUE(h.plugin->StoreSection(*h.plugin->GetParameter(0), node, writing));
        EXPECT_EQ(StoreAttributeNames(node), (std::vector<std::string>{"#", "#Panel", "#Mix", "#Gain", "#Freq",
                                                                       "#Count", "#Type", "#Slope", "#Enable"}));
    }
    {
        // A parameter that is not in the list: only the marker.
        KParameterBool stranger;
        KXmlNode node(KString("Preset"));
        EXPECT_FALSE(h.plugin->StoreSection(stranger, node, writing));
        EXPECT_EQ(StoreAttributeNames(node), std::vector<std::string>{"#"});
    }
    {
        // From a later head: that one and what follows it.
        KXmlNode node(KString("Preset"));
        EXPECT_TRUE(h.plugin->StoreSection(*h.plugin->GetParameter(4), node, writing));
        EXPECT_EQ(StoreAttributeNames(node), (std::vector<std::string>{"#", "#Count", "#Type", "#Slope", "#Enable"}));
    }
}

TEST(PluginStore, UpsamplingFactorsLoadAsTheFirstItemAtLeastAsLarge) {
    struct Case {
        int32_t factor;  // 0: absent
        int32_t item;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{4, 3}, Case{8, 7}, Case{9, 8}, Case{12, 8},
                          Case{16, 8}, Case{17, 9}, Case{1024, 14}, Case{2048, 0}, Case{-3, 0}}) {
        StoreHost h;
        KXmlNode node(KString("State"));
        if (c.factor != 0) SetInt(node, "Upsampling", c.factor);
        if (c.factor != 0) SetInt(node, "UpsamplingOffline", c.factor);
        h.Read(node);
        EXPECT_EQ(h.plugin->GetOversamplingItem(), c.item) << c.factor;
        EXPECT_EQ(h.plugin->GetOfflineOversamplingItem(), c.item) << c.factor;
    }
    // Writing: the factor, never the item; "4x" normal, "2x" offline.
    StoreHost h;
    h.plugin->OversamplingParameter().Value().Set(3);
    h.plugin->OfflineOversamplingParameter().Value().Set(1);
    KXmlNode node(KString("State"));
    h.Write(node);
    ASSERT_TRUE(node.HasAttribute(KXmlName(KString("Upsampling"))));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 4);
    ASSERT_TRUE(node.HasAttribute(KXmlName(KString("UpsamplingOffline"))));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 2);
}

TEST(PluginStore, ChannelModeNamesLoadWithoutRegardToCase) {
    struct Case {
        const char* text;
        int32_t mode;
    };
    for (const Case& c :
         {Case{"stereo", 4}, Case{"Mono + Stereo", 5}, Case{"nonsense", 0}, Case{"", 0}, Case{"LEFT", 1}}) {
        StoreHost h;
        KXmlNode node(KString("State"));
        SetText(node, "ChannelMode", c.text);
        h.Read(node);
        EXPECT_EQ(h.plugin->GetChannelMode(), c.mode) << c.text;
    }
    StoreHost h;
    h.plugin->Options().maxChannels = 2;
    KXmlNode node(KString("State"));
    SetText(node, "ChannelMode", "Surround");
    h.Read(node);
    EXPECT_EQ(h.plugin->GetChannelMode(), 0);
}

TEST(PluginStore, GlobalSettingsRoundTripAndAPresetLeavesThem) {
    StoreHost h;
    h.plugin->Settings().sleepOnSilence = false;
    h.plugin->Settings().limiter = true;
    h.plugin->TopContext().modulationBlockSize = 64;
    h.plugin->SetSampleAccurateEvents(false);
    h.plugin->Settings().controllerSlots[2] = 7;
    KXmlNode node(KString("State"));
    h.Write(node);
    EXPECT_EQ(StoreAttributeNames(node), (std::vector<std::string>{"#", "Version", "Limiter", "SleepOnSilence", "MC3",
                                                                   "MaxLFOBlockSize", "SampleAccurateEvents"}));

    StoreHost fresh;
    fresh.Read(node);
    EXPECT_FALSE(fresh.plugin->Settings().sleepOnSilence);
    EXPECT_TRUE(fresh.plugin->Settings().limiter);
    EXPECT_EQ(fresh.plugin->TopContext().modulationBlockSize, 64);
    EXPECT_FALSE(fresh.plugin->GetSampleAccurateEvents());
    EXPECT_EQ(fresh.plugin->Settings().controllerSlots[2], 7);
    EXPECT_EQ(fresh.plugin->Settings().controllerSlots[3], 135);

    // As a preset the same tree changes neither the global settings nor the
    // real-time modulation block size, but takes the other engine options.
    StoreHost preset;
    node.SetFlags(KXmlNode::kFlagPreset);
    preset.Read(node);
    EXPECT_TRUE(preset.plugin->Settings().sleepOnSilence);
    EXPECT_FALSE(preset.plugin->Settings().limiter);
    EXPECT_EQ(preset.plugin->TopContext().modulationBlockSize, 256);
    EXPECT_FALSE(preset.plugin->GetSampleAccurateEvents());
}

TEST(PluginStore, SurroundSettingsLoadWhatTheyFindAndDefaultTheRest) {
    StoreHost h(6);
    for (int32_t c = 0; c < 6; ++c) h.plugin->Surround().channelEnabled[c] = 0;
    KXmlNode node(KString("State"));
    SetText(node, "ChannelMode", "Surround");
    SetText(node, "SurroundChannelsEnable", "10");
    SetInt(node, "SleepOnSilence", 0);
    KXmlNode* volumes = node.AddSubItem(KString("SurroundVolume"));
    KXmlNode* first = volumes->AddSubItem(KString("Channel0"));
    SetText(*first, "value", "0,5");
    volumes->AddSubItem(KString("Channel1"));  // no "value": the default, and the load goes on
    SetText(*volumes, "Channel2", "0.25");
    h.Read(node);
    EXPECT_EQ(h.plugin->GetChannelMode(), 11);
    const uint8_t* enabled = h.plugin->Surround().channelEnabled;
    EXPECT_EQ((std::vector<int>{enabled[0], enabled[1], enabled[2], enabled[3], enabled[4], enabled[5]}),
              (std::vector<int>{1, 0, 0, 0, 0, 0}));
    const std::vector<double>& gains = h.plugin->SurroundOutputGains();
    ASSERT_GE(gains.size(), 3u);
    EXPECT_EQ(gains[0], 0.5);
    EXPECT_EQ(gains[1], 1.0);
    EXPECT_EQ(gains[2], 0.25);
    EXPECT_FALSE(h.plugin->Settings().sleepOnSilence);

    // Written back: the enable text and the volumes as attributes.
    KXmlNode out(KString("State"));
    h.Write(out);
    ASSERT_TRUE(out.HasAttribute(KXmlName(KString("SurroundChannelsEnable"))));
    EXPECT_EQ(out.GetAttribute().GetString().ToUtf8(), "100000");
    KXmlNode* written = out.FindSubItem(KString("SurroundVolume"));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(StoreAttributeNames(*written), (std::vector<std::string>{"Channel0", "Channel2"}));
}

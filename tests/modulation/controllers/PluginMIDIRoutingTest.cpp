// MIDI through a whole plug-in: decoded events reach its controllers, a
// controller moves its target on the exact sample of its event, notes and
// the pedal go through the arpeggiator while it is on, the arpeggiator plays
// on the block grid, the host table lists the controllers' and the
// arpeggiator's rows, and a controller on a choice that needs a new set-up
// leaves the set-up to the host link's timer instead of the audio thread.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/AllocationCounter.h"
#include "support/AttachedMultiParameterPlugin.h"

using testsupport::MultiParameterPlugin;

namespace {

constexpr int32_t kPluginMIDIRoutingBlock = 512;

struct PluginMIDIRoutingInstance : testsupport::AttachedMultiParameterPlugin {
    PluginMIDIRoutingInstance()
        : AttachedMultiParameterPlugin(1, [](MultiParameterPlugin& p) {
              p.Multi().Controllers(2);
              p.Multi().Arpeggiator();
              p.applyGain = true;
          }) {
        in.assign(2, std::vector<float>(kPluginMIDIRoutingBlock, 1.0f));
        out.assign(2, std::vector<float>(kPluginMIDIRoutingBlock, 0.0f));
        inSlots = {in[0].data(), in[1].data()};
        outSlots = {out[0].data(), out[1].data()};
    }
    KPluginControllers& Controllers() { return *plugin->Multi().GetControllers(); }
    KArp& Arp() { return *plugin->Multi().GetArpeggiator(); }
    double Gain() { return plugin->ValueAt(0).Value().Get(); }
    // The first controller on "Gain", the input mapped straight onto 0 .. 1.
    KMIDIController& GainController(int32_t source, int32_t channel = 0) {
        KMIDIController& c = Controllers().Controller(0);
        c.SetTarget(RowOf("Gain"), KString("Gain"));
        c.Enabled().Set(true);
        c.Controller().Value().Set(source);
        c.channel = channel;
        c.fullRange = 0;
        c.Value().Value().Set(0.5);
        c.interpolated = false;
        return c;
    }
    void Send(std::array<uint8_t, 4> bytes) { plugin->MIDIProcessor().ProcessMIDIEvent(0, bytes.data()); }
    void Block() { host->Process(inSlots, outSlots, kPluginMIDIRoutingBlock); }

    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    std::vector<float*> inSlots;
    std::vector<float*> outSlots;
};

TEST(PluginMIDIRouting, DecodedEventsDriveTheControllers) {
    struct Case {
        const char* what;
        int32_t source;
        int32_t channel;  // the record's: 0 any, else MIDI channel + 1
        std::array<uint8_t, 4> bytes;
        double gain;
    };
    for (const Case& c : {
             Case{"CC 7 at 127", 7, 0, {0xB0, 7, 127, 0}, 1.0},
             Case{"CC 74 on channel 3", 74, 3, {0xB2, 74, 64, 0}, 0.5},
             Case{"CC 74 on another channel", 74, 3, {0xB1, 74, 64, 0}, 0.0},
             Case{"pitch bend up half way", 129, 0, {0xE0, 0, 96, 0}, 0.75},
             Case{"channel pressure", 128, 0, {0xD0, 64, 0, 0}, 63.0 / 127.0},
             Case{"note-on velocity", 130, 0, {0x90, 60, 127, 0}, 1.0},
             Case{"main 1 is the modulation wheel", 135, 0, {0xB0, 1, 127, 0}, 1.0},
         }) {
        PluginMIDIRoutingInstance a;
        a.GainController(c.source, c.channel);
        a.Send(c.bytes);
        EXPECT_NEAR(a.Gain(), c.gain, 1e-12) << c.what;
    }
}

TEST(PluginMIDIRouting, MainSlotsComeFromTheStoredSettings) {
    PluginMIDIRoutingInstance a;
    a.GainController(138);  // "Main 4": no controller until its slot says one
    a.Send({0xB0, 21, 127, 0});
    EXPECT_EQ(a.Gain(), 0.0);
    KXmlNode tree(KString("Plugin"));
    ASSERT_TRUE(a.plugin->StoreLock(tree, KStoreContext{1}));
    KVariant slot;
    slot.SetInteger(21);
    tree.SetAttribute(KXmlName(KString("MC4")), slot);
    ASSERT_TRUE(a.plugin->StoreLock(tree, KStoreContext{0}));
    a.Send({0xB0, 21, 127, 0});
    EXPECT_EQ(a.Gain(), 1.0);
}

TEST(PluginMIDIRouting, AControllerMovesItsTargetOnTheSampleOfItsEvent) {
    PluginMIDIRoutingInstance a;
    a.GainController(7);
    a.Block();
    const uint8_t full[4] = {0xB0, 7, 127, 0};
    a.plugin->ScheduleMIDIEvent(100, full);
    a.Block();
    for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(a.out[0][static_cast<std::size_t>(i)], 0.0f) << i;
    EXPECT_GT(a.out[0][100], 0.0f);
    EXPECT_EQ(a.out[0][kPluginMIDIRoutingBlock - 1], 1.0f);
}

TEST(PluginMIDIRouting, NotesGoThroughTheArpeggiatorWhileItIsOn) {
    struct Case {
        bool enabled;
        int32_t channel;  // the arpeggiator's: 0 "Off"
        int32_t arpHeld;
        int32_t pluginSounding;
        double velocityController;
    };
    for (const Case& c : {Case{false, 0, 0, 1, 1.0}, Case{true, 0, 1, 0, 0.0}, Case{true, 2, 1, 1, 1.0}}) {
        PluginMIDIRoutingInstance a;
        a.GainController(130);
        a.Arp().Channel().Value().Set(c.channel);
        a.Arp().Enabled().Set(c.enabled);
        a.Send({0x90, 60, 127, 0});
        EXPECT_EQ(a.Arp().HeldCount(60), c.arpHeld) << c.enabled << c.channel;
        EXPECT_EQ(a.plugin->MIDIProcessor().SoundingCount(0, 60), c.pluginSounding) << c.enabled << c.channel;
        EXPECT_EQ(a.Gain(), c.velocityController) << c.enabled << c.channel;
    }
}

TEST(PluginMIDIRouting, ThePedalReachesTheReceiversOnlyWhenTheyHearTheInput) {
    struct Case {
        bool enabled;
        int32_t channel;
        bool receiver, arp, plugin;
    };
    for (const Case& c :
         {Case{false, 0, true, false, true}, Case{true, 2, true, true, true}, Case{true, 0, false, true, true}}) {
        PluginMIDIRoutingInstance a;
        KMIDIProcessorBase receiver;
        a.plugin->MIDIProcessor().AddChild(receiver);
        a.Arp().Channel().Value().Set(c.channel);
        a.Arp().Enabled().Set(c.enabled);
        a.Send({0xB0, 64, 127, 0});
        EXPECT_EQ(receiver.SustainDown(), c.receiver) << c.enabled << c.channel;
        EXPECT_EQ(a.Arp().SustainDown(), c.arp) << c.enabled << c.channel;
        EXPECT_EQ(a.plugin->MIDIProcessor().SustainDown(), c.plugin) << c.enabled << c.channel;
        a.plugin->MIDIProcessor().RemoveChildren();
    }
}

// 1/16x at 120 BPM from a note held before the first block: 64 notes.
void FourBars(PluginMIDIRoutingInstance& a, int64_t noteLength) {
    KArp& arp = a.Arp();
    arp.Rate().Value().Set(4);  // "1/16x": a step every 6000 samples at 120 BPM
    arp.Enabled().Set(true);
    a.Send({0x90, 60, 100, 0});
    a.host->midi.reserve(256);
    a.host->Process(a.inSlots, a.outSlots, 0);  // the adapter's slot tables get their room
    constexpr int32_t kFourBars = 16 * 24000;
    std::vector<int64_t> ons;
    std::vector<int64_t> offs;
    ons.reserve(128);
    offs.reserve(128);
    std::size_t heapCalls = 0;
    for (int64_t start = 0; start < kFourBars; start += kPluginMIDIRoutingBlock) {
        a.host->midi.clear();
        {
            testsupport::AllocationCounter counter;
            a.Block();
            heapCalls += counter.Allocations();
        }
        for (const auto& e : a.host->midi) {
            ((e.bytes[0] & 0xF0) == 0x90 ? ons : offs).push_back(start + e.offset);
            EXPECT_EQ(e.bytes[1], 60);
        }
    }
    EXPECT_EQ(heapCalls, 0u);
    ASSERT_EQ(ons.size(), 64u);
    ASSERT_EQ(offs.size(), 64u);
    for (std::size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i], static_cast<int64_t>(i) * 6000) << i;
        EXPECT_EQ(offs[i], static_cast<int64_t>(i) * 6000 + noteLength) << i;
    }
}

// Off, the arpeggiator's block is not run at all; switched on after blocks
// run so, it plays a note it takes on its grid, and off again it is silent.
TEST(PluginMIDIRouting, AnArpeggiatorSwitchedOnLatePlaysFromThen) {
    PluginMIDIRoutingInstance a;
    KArp& arp = a.Arp();
    arp.Rate().Value().Set(4);  // a step every 6000 samples at 120 BPM
    a.host->midi.reserve(256);
    const auto notesIn = [&](int32_t blocks) {
        std::size_t notes = 0;
        for (int32_t b = 0; b < blocks; ++b) {
            a.host->midi.clear();
            a.Block();
            notes += a.host->midi.size();
        }
        return notes;
    };
    EXPECT_EQ(notesIn(8), 0u);
    arp.Enabled().Set(true);
    a.Send({0x90, 60, 100, 0});
    EXPECT_GT(notesIn(2 * 6000 / kPluginMIDIRoutingBlock), 0u);
    arp.Enabled().Set(false);
    a.Block();  // the block it is switched off in
    EXPECT_EQ(notesIn(24), 0u);
}

TEST(PluginMIDIRouting, TheArpeggiatorPlaysFourBarsOnTheGridWithoutHeapCalls) {
    // Oversampled, the grid runs in processing samples and the host hears it
    // in its own: the note length of 2 samples short of the step is 1 then.
    for (const int32_t factor : {1, 2}) {
        PluginMIDIRoutingInstance a;
        if (factor > 1) {
            a.plugin->SetOversampling(factor);
            a.host->Configure(48000.0, 2, 2);
        }
        ASSERT_EQ(a.plugin->GetFactorInUse(), factor);
        FourBars(a, factor == 1 ? 5998 : 5999);
    }
}

TEST(PluginMIDIRouting, TheHostTableListsControllersAndArpeggiatorAfterTheMultiParameters) {
    PluginMIDIRoutingInstance a;
    const int32_t publicRows = a.plugin->HostTable().GetPublicCount();
    const int32_t shift = a.RowOf("MIDI note controllers - 2 Shift");
    ASSERT_GE(shift, publicRows);
    EXPECT_LT(a.RowOf("MIDI controllers - 1 Enabled"), shift);
    // The arpeggiator's public rows move to the front; the others come after
    // the note controllers, in their order.
    for (const char* name :
         {"Enabled", "Steps", "Rate", "Octaves", "Note length", "Shuffle", "Sequence length", "Channel"}) {
        const int32_t row = a.RowOf(std::string("Arpeggiator - ") + name);
        EXPECT_GE(row, 0) << name;
        EXPECT_LT(row, publicRows) << name;
    }
    const int32_t bank = a.RowOf("Arpeggiator - Bank");
    EXPECT_GT(bank, shift);
    EXPECT_EQ(a.RowOf("Arpeggiator - Tempo"), bank + 1);
    EXPECT_EQ(a.RowOf("Arpeggiator - Hold"), bank + 2);
}

TEST(PluginMIDIRouting, AControllerOnTheOversamplingLeavesTheSetUpToTheTimer) {
    PluginMIDIRoutingInstance a;
    int32_t row = -1;
    for (int32_t i = 0; i < a.plugin->GetHostRowCount() && row < 0; ++i) {
        if (&a.plugin->GetHostRow(i)->GetParameter() == &a.plugin->OversamplingParameter()) row = i;
    }
    ASSERT_GE(row, 0);
    KMIDIController& c = a.Controllers().Controller(0);
    c.SetTarget(row, a.plugin->GetHostParameterName(row, true));
    c.Enabled().Set(true);
    c.Controller().Value().Set(7);
    c.interpolated = false;
    c.fullRange = 0;
    c.Value().Value().Set(0.5);
    a.Block();
    a.Block();
    const uint8_t up[4] = {0xB0, 7, 20, 0};
    a.plugin->ScheduleMIDIEvent(10, up);
    {
        testsupport::AllocationCounter counter;
        a.Block();
        EXPECT_EQ(counter.Allocations(), 0u);
    }
    EXPECT_GT(a.plugin->GetOversamplingItem(), 0);
    EXPECT_EQ(a.plugin->GetFactorInUse(), 1);
    EXPECT_TRUE(a.plugin->IsSetupRequested());
    a.host->latencyReports.clear();
    a.host->OnTimer();
    EXPECT_FALSE(a.plugin->IsSetupRequested());
    EXPECT_GE(a.plugin->GetFactorInUse(), 2);
    EXPECT_FALSE(a.host->latencyReports.empty());
}

}  // namespace

// "ArpReset": kept in the modulator's "MIDIReset" element only when the
// plug-in has an arpeggiator, and the modulators that have it (only those)
// return to their trigger phase when the pattern is at its first step.
#include <gtest/gtest.h>

#include "io/xml/KXmlNode.h"
#include "support/AttachedMultiParameterPlugin.h"

using testsupport::AttachedMultiParameterPlugin;
using testsupport::MultiParameterPlugin;

namespace {

TEST(KLFOArpReset, StoredOnlyWithAnArpeggiator) {
    struct Case {
        bool hasArpeggiator;
        bool on;
        bool written;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        KLFO lfo;
        lfo.SetHasArpeggiator(c.hasArpeggiator);
        lfo.SetArpReset(c.on);
        KXmlNode node(KString("LFO0"));
        lfo.StoreSettings(node, KStoreContext{1});
        KXmlNode* reset = node.FindSubItem(KString("MIDIReset"));
        EXPECT_EQ(reset != nullptr && reset->HasAttribute(KXmlName("ArpReset")), c.written) << c.hasArpeggiator;

        KLFO back;
        back.SetHasArpeggiator(c.hasArpeggiator);
        back.SetArpReset(!c.on);
        back.StoreSettings(node, KStoreContext{0});
        // Without an arpeggiator the option is not read and stays as it was.
        EXPECT_EQ(back.GetArpReset(), c.hasArpeggiator ? c.on : !c.on) << c.hasArpeggiator;
    }
}

TEST(KLFOArpReset, TheFirstStepRestartsOnlyTheModulatorsThatAskForIt) {
    // The arpeggiator is created after the modulators; the link holds either way.
    AttachedMultiParameterPlugin a(1, [](MultiParameterPlugin& p) {
        p.Multi().Modulators(2);
        p.Multi().Arpeggiator();
    });
    KPluginModulators& m = *a.plugin->Multi().GetModulators();
    KArp& arp = *a.plugin->Multi().GetArpeggiator();
    arp.Enabled().Set(true);
    m.At(0).SetArpReset(true);
    for (int32_t i = 0; i < 2; ++i) {
        m.At(i).MIDITrigger().Settings().phase = 0.25;
        m.At(i).SetPhase(0.9);
    }
    KArpTransport transport;
    arp.Process(64, transport);  // the grid starts at step 0
    EXPECT_EQ(m.At(0).GetPhase(), 0.25);
    EXPECT_EQ(m.At(1).GetPhase(), 0.9);

    m.At(0).SetPhase(0.9);
    arp.Process(64, transport);  // step 1 is next: no restart
    EXPECT_EQ(m.At(0).GetPhase(), 0.9);
}

}  // namespace

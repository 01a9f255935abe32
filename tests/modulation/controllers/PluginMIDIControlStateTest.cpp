// The controllers and the arpeggiator inside a plug-in's whole state: a
// fresh arpeggiator keeps only its "Arp" Rate, a named controller survives a
// host chunk round trip with its target resolved, and a preset file leaves
// the MIDI controllers alone when they ask for it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "io/xml/KXmlNode.h"
#include "support/AttachedMultiParameterPlugin.h"
#include "support/XmlAttributeNames.h"

using testsupport::MultiParameterPlugin;

namespace {

using Bytes = testsupport::AttachedMultiParameterPlugin::Bytes;

// A plug-in with two controllers of each kind and an arpeggiator.
struct PluginMIDIControlStateInstance : testsupport::AttachedMultiParameterPlugin {
    PluginMIDIControlStateInstance()
        : AttachedMultiParameterPlugin(1, [](MultiParameterPlugin& p) {
              p.Multi().Controllers(2);
              p.Multi().Arpeggiator();
          }) {}
    KPluginControllers& Controllers() { return *plugin->Multi().GetControllers(); }
    KArp& Arp() { return *plugin->Multi().GetArpeggiator(); }
    // The plug-in's state as a tree.
    void Write(KXmlNode& tree) { ASSERT_TRUE(plugin->StoreLock(tree, KStoreContext{1})); }
};

TEST(PluginMIDIControlState, AFreshPluginStoresOnlyTheArpRate) {
    PluginMIDIControlStateInstance a;
    KXmlNode tree(KString("Plugin"));
    a.Write(tree);
    EXPECT_EQ(tree.FindSubItem(KString("Controllers")), nullptr);
    EXPECT_EQ(tree.FindSubItem(KString("NoteControllers")), nullptr);
    KXmlNode* arp = tree.FindSubItem(KString("Arp"));
    ASSERT_NE(arp, nullptr);
    EXPECT_EQ(AttributeNames(*arp), "Rate");
}

TEST(PluginMIDIControlState, ControllersAndArpeggiatorSurviveAChunk) {
    PluginMIDIControlStateInstance a;
    const int32_t drive = a.RowOf("Drive");
    ASSERT_GE(drive, 0);
    KMIDIController& c = a.Controllers().Controller(1);
    c.SetTarget(drive, KString("Drive"));
    c.Enabled().Set(true);
    c.Controller().Value().Set(74);
    a.Arp().Steps().Value().Set(5);
    a.Arp().Matrix(3).SetNote(0, 0, true);
    const Bytes saved = a.Save();

    PluginMIDIControlStateInstance b;
    ASSERT_TRUE(b.Load(saved));
    KMIDIController& back = b.Controllers().Controller(1);
    EXPECT_EQ(back.GetTarget(), b.RowOf("Drive"));
    EXPECT_TRUE(back.Enabled().Get());
    EXPECT_EQ(back.Controller().Value().Get(), 74);
    EXPECT_EQ(b.Controllers().Controller(0).GetTarget(), -1);
    EXPECT_EQ(b.Arp().Steps().Value().Get(), 5);
    EXPECT_TRUE(b.Arp().HasMatrix(3));
    EXPECT_TRUE(b.Arp().Matrix(3).Note(0, 0));
}

TEST(PluginMIDIControlState, PresetFilesCanLeaveTheMIDIControllersAlone) {
    for (const bool keep : {false, true}) {
        PluginMIDIControlStateInstance a;
        KXmlNode preset(KString("Plugin"));
        a.Write(preset);  // a preset without named controllers
        preset.SetFlags(static_cast<uint8_t>(preset.GetFlags() | KXmlNode::kFlagPreset));
        const int32_t gain = a.RowOf("Gain");
        a.Controllers().Controller(0).SetTarget(gain, KString("Gain"));
        a.Controllers().NoteController(0).SetTarget(gain, KString("Gain"));
        a.Controllers().doNotLoadFromPresets = keep;
        ASSERT_TRUE(a.plugin->StoreLock(preset, KStoreContext{0}));
        EXPECT_EQ(a.Controllers().Controller(0).GetTarget(), keep ? gain : -1) << keep;
        EXPECT_EQ(a.Controllers().NoteController(0).GetTarget(), -1) << keep;
    }
}

}  // namespace

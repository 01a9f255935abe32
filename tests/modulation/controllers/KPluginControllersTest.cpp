// The MIDI controllers and note controllers: their sources, how a value
// reaches the target through the range modes, toggles and triggers, the
// note mapping, the stored form and the host rows.
#include "modulation/controllers/KPluginControllers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "io/xml/KXmlNode.h"
#include "modulation/controllers/KControllerSources.h"
#include "support/AllocationCounter.h"
#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"
#include "support/XmlAttributeNames.h"
#include "support/XmlTestSupport.h"

using testsupport::HostParameterPlugin;
using testsupport::TestHostAdapter;

namespace {

const KStoreContext kPluginControllersWrite{1};
const KStoreContext kPluginControllersRead{0};

// A plug-in with one target row "Gain" and controllers of its own.
struct PluginControllersRig {
    explicit PluginControllersRig(int32_t count = 2) {
        auto p = std::make_unique<HostParameterPlugin>();
        gain = &p->AddValue("Gain");
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        controllers = std::make_unique<KPluginControllers>(*plugin, count);
    }
    KMIDIController& First() {
        KMIDIController& c = controllers->Controller(0);
        c.Enabled().Set(true);
        c.SetTarget(0, KString("Gain"));
        return c;
    }
    KNoteController& FirstNote() {
        KNoteController& n = controllers->NoteController(0);
        n.Enabled().Set(true);
        n.SetTarget(0, KString("Gain"));
        controllers->noteControllersEnabled = true;
        return n;
    }
    double Gain() const { return gain->Value().Get(); }

    HostParameterPlugin::Value* gain;
    HostParameterPlugin* plugin;
    std::unique_ptr<TestHostAdapter> host;
    std::unique_ptr<KPluginControllers> controllers;
};

KMIDINoteEvent Note(int32_t key, bool on, double velocity = 1.0, int32_t channel = 0) {
    KMIDINoteEvent e;
    e.note = static_cast<int8_t>(key);
    e.kind = on ? KMIDINoteEvent::kNoteOn : KMIDINoteEvent::kNoteOff;
    e.velocity = velocity;
    e.channel = static_cast<int8_t>(channel);
    return e;
}

TEST(ControllerSources, NamesByIndex) {
    struct Case {
        int32_t index;
        const char* name;
    };
    for (const Case c :
         {Case{0, "Global 000 Bank select"}, Case{1, "Global 001 Modulation wheel"}, Case{3, "Global 003"},
          Case{16, "User 016 Knob 1"}, Case{31, "User 031 Ctrl 10"}, Case{32, "X 032"}, Case{74, "Synth 074 Cut-off"},
          Case{96, "Utility 096"}, Case{127, "Action 127 Poly on"}, Case{128, "Special Aftertouch"},
          Case{129, "Special Pitch-bend"}, Case{134, "Special Note index (on)"}, Case{135, "Main 1"},
          Case{150, "Main 16"}}) {
        EXPECT_STREQ(controllersource::Names()[c.index], c.name) << c.index;
    }
}

TEST(KPluginControllers, RangeModesMoveTheTarget) {
    struct Case {
        int32_t mode;
        double value, range, maxValue, x, expected;
    };
    const std::vector<Case> cases = {
        {0, 0.5, 1.0, 1.0, 0.0, 0.0},   {0, 0.5, 1.0, 1.0, 1.0, 1.0},  {0, 0.5, 1.0, 1.0, 0.75, 0.75},
        {0, 0.0, 1.0, 1.0, 1.0, 0.0},   {1, 0.0, 0.5, 1.0, 1.0, 0.5},  {1, 1.0, 0.5, 1.0, 0.0, 0.5},
        {2, 0.25, 0.5, 1.0, 1.0, 0.75}, {3, 0.25, 0.5, 1.0, 1.0, 0.0}, {4, 0.2, 1.0, 0.6, 0.5, 0.4},
        {7, 0.3, 1.0, 1.0, 1.0, 0.3},
    };
    for (const Case& c : cases) {
        PluginControllersRig rig;
        KMIDIController& m = rig.First();
        m.fullRange = c.mode;
        m.interpolated = false;
        m.Value().Value().Set(c.value);
        m.Range().Value().Set(c.range);
        m.MaxValue().Value().Set(c.maxValue);
        rig.controllers->ProcessMIDIController(0, 1, c.x);
        EXPECT_NEAR(rig.Gain(), c.expected, 1e-12) << "mode " << c.mode << " x " << c.x;
    }
}

TEST(KPluginControllers, OnlyEnabledMatchingControllersReact) {
    struct Case {
        bool enabled;
        bool all;
        int32_t source;
        int32_t controller;
        bool moves;
    };
    for (const Case c :
         {Case{true, true, 1, 1, true}, Case{false, true, 1, 1, false}, Case{true, false, 1, 1, false},
          Case{true, true, 7, 1, false}, Case{true, true, 137, 11, true}, Case{true, true, 138, 127, false}}) {
        PluginControllersRig rig;
        KMIDIController& m = rig.First();
        m.Enabled().Set(c.enabled);
        m.Controller().Value().Set(c.source);
        rig.controllers->controllersEnabled = c.all;
        rig.controllers->ProcessMIDIController(0, c.controller, 1.0);
        EXPECT_EQ(rig.Gain() > 0.5, c.moves) << c.source << " <- " << c.controller;
    }
}

TEST(KPluginControllers, SingleChannelFollowsTheLastNoteOn) {
    PluginControllersRig rig;
    KMIDIController& m = rig.First();
    m.interpolated = false;
    rig.controllers->ProcessMIDIController(5, 1, 1.0);
    EXPECT_DOUBLE_EQ(rig.Gain(), 1.0);  // no note yet: every channel
    rig.controllers->ProcessNote(Note(60, true, 1.0, 2), 0.0);
    rig.controllers->ProcessMIDIController(5, 1, 0.0);
    EXPECT_DOUBLE_EQ(rig.Gain(), 1.0);  // another channel than the note's
    rig.controllers->ProcessMIDIController(2, 1, 0.0);
    EXPECT_DOUBLE_EQ(rig.Gain(), 0.0);
}

TEST(KPluginControllers, ToggleFlipsOnRisingEdgesOrEveryTrigger) {
    struct Case {
        bool trigger;
        std::vector<double> inputs;
        std::vector<double> gains;
    };
    for (const Case& c :
         {Case{false, {0.7, 0.8, 0.2, 0.9}, {1.0, 1.0, 1.0, 0.0}}, Case{true, {0.7, 0.8, 0.2}, {1.0, 0.0, 1.0}}}) {
        PluginControllersRig rig;
        KMIDIController& m = rig.First();
        m.toggle = true;
        m.trigger = c.trigger;
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            rig.controllers->ProcessMIDIController(0, 1, c.inputs[i]);
            EXPECT_DOUBLE_EQ(rig.Gain(), c.gains[i]) << c.trigger << " " << i;
        }
    }
}

TEST(KPluginControllers, ATriggerSchedulesItsRelease) {
    PluginControllersRig rig;
    KMIDIController& m = rig.First();
    m.trigger = true;
    m.Controller().Value().Set(20);
    rig.controllers->ProcessMIDIController(3, 20, 1.0);
    EXPECT_DOUBLE_EQ(rig.Gain(), 1.0);
    const KMIDIEventQueue& queue = rig.plugin->Frame().MIDIQueue();
    ASSERT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue[0].offset, KPluginControllers::kTriggerReleaseOffset);
    EXPECT_EQ(queue[0].message, (std::array<uint8_t, 4>{0xB3, 20, 0, 1}));
    rig.controllers->ProcessMIDIController(3, 20, 0.0);
    EXPECT_DOUBLE_EQ(rig.Gain(), 0.0);
}

TEST(KPluginControllers, InvalidTargetsChangeNothing) {
    for (const int32_t row : {-1, 1, 1000}) {
        PluginControllersRig rig;
        KMIDIController& m = rig.First();
        m.SetTarget(row, KString("Gone"));
        rig.controllers->ProcessMIDIController(0, 1, 1.0);
        EXPECT_DOUBLE_EQ(rig.Gain(), 0.0) << row;
    }
}

TEST(KNoteController, MapNoteTable) {
    struct Case {
        int32_t mode, noteMin, noteMax;
        bool fonr;
        int32_t key;
        bool maps;
        double value;
    };
    const double logA4 = (std::log10(440.0) - std::log10(20.0)) / 3.0;
    const std::vector<Case> cases = {
        {3, 0, 127, false, 69, true, logA4},
        {0, 0, 127, false, 127, true, 1.0},
        {0, 60, 72, false, 66, true, 0.5},
        {0, 60, 72, false, 59, false, 0.0},
        {0, 60, 60, true, 61, true, 1.0},
        {0, 60, 60, true, 59, true, 0.0},
        {1, 0, 127, false, 71, true, 1.0},
        {2, 60, 72, false, 72, true, 1.0},
        {3, 60, 72, false, 60, true, 0.0},
        // An empty frequency range takes the empty key range's rule: never NaN.
        {2, 60, 60, true, 64, true, 1.0},
        {3, 60, 60, true, 50, true, 0.0},
    };
    for (const Case& c : cases) {
        PluginControllersRig rig;
        KNoteController& n = rig.FirstNote();
        n.mode = c.mode;
        n.noteMin = c.noteMin;
        n.noteMax = c.noteMax;
        n.fonr = c.fonr;
        double v = -1.0;
        EXPECT_EQ(n.MapNote(c.key, 0.0, v), c.maps) << c.mode << " " << c.key;
        if (c.maps) { EXPECT_NEAR(v, c.value, 1e-15) << c.mode << " " << c.key; }
    }
    EXPECT_NEAR(logA4, 0.4474742269407354, 1e-16);
}

TEST(KNoteController, NotesMoveTheTargetByMode) {
    struct Case {
        KNoteControllerMode mode;
        std::vector<std::pair<int32_t, bool>> notes;
        double gain;
    };
    const std::vector<Case> cases = {
        {KNoteControllerMode::OnOff, {{48, true}}, 1.0},
        {KNoteControllerMode::OnOff, {{48, true}, {48, false}}, 0.0},
        {KNoteControllerMode::OnOff, {{60, true}}, 0.0},
        {KNoteControllerMode::OnOffAllOctaves, {{60, true}}, 1.0},
        {KNoteControllerMode::Switch, {{48, true}, {48, false}}, 1.0},
        {KNoteControllerMode::Switch, {{48, true}, {48, true}}, 0.0},
        {KNoteControllerMode::VelocityOff, {{10, true}}, 0.0},
        {KNoteControllerMode::Velocity, {{10, true}}, 0.5},
        {KNoteControllerMode::Key, {{127, true}}, 1.0},
    };
    for (const Case& c : cases) {
        PluginControllersRig rig;
        KNoteController& n = rig.FirstNote();
        n.mode = static_cast<int32_t>(c.mode);
        for (const auto& [key, on] : c.notes) rig.controllers->ProcessNote(Note(key, on, 0.5), 0.0);
        EXPECT_DOUBLE_EQ(rig.Gain(), c.gain) << static_cast<int32_t>(c.mode);
    }
}

TEST(KNoteController, PitchBendRemapsOnlyWhileNotesAreHeld) {
    PluginControllersRig rig;
    KNoteController& n = rig.FirstNote();
    n.mode = static_cast<int32_t>(KNoteControllerMode::Logarithmic);
    rig.controllers->ProcessPitchBend(0, 1.0);
    EXPECT_DOUBLE_EQ(rig.Gain(), 0.0);
    rig.controllers->ProcessNote(Note(69, true), 0.0);
    const double held = rig.Gain();
    rig.controllers->ProcessPitchBend(0, 1.0);
    EXPECT_NEAR(rig.Gain() - held, std::log10(std::exp2(1.0 / 12.0)) / 3.0, 1e-12);
}

TEST(KPluginControllersStore, TheNamedControllerIsAllThatIsWritten) {
    PluginControllersRig rig;
    KMIDIController& m = rig.controllers->Controller(0);
    m.SetTarget(0, KString("Gain"));
    m.channel = 2;
    m.Controller().Value().Set(7);
    KXmlNode node(KString("Plugin"));
    rig.controllers->Store(node, kPluginControllersWrite, false);
    EXPECT_EQ(AttributeNames(node), "");
    ASSERT_EQ(node.GetChildCount(), 1);
    KXmlNode* list = node.FindSubItem(KString("Controllers"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetChildCount(), 1);
    KXmlNode* element = list->FindSubItem(KString("Controller0"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(AttributeNames(*element), "ParameterName,Channel,Controller");
    EXPECT_EQ(xmltest::AttributeText(*element, "Channel"), "2");
    EXPECT_EQ(xmltest::AttributeText(*element, "Controller"), "7");
}

TEST(KPluginControllersStore, RoundTripAndLimits) {
    PluginControllersRig rig;
    KMIDIController& m = rig.controllers->Controller(1);
    m.SetTarget(0, KString("Gain"));
    m.Enabled().Set(true);
    m.Invert().Set(true);
    m.Range().Value().Set(0.25);
    m.fullRange = 1;
    m.interpolated = false;
    m.toggle = true;
    rig.controllers->singleChannel = false;
    KNoteController& n = rig.controllers->NoteController(0);
    n.SetTarget(0, KString("Gain"));
    n.mode = 6;
    n.Shift().Value().Set(-12);
    n.noteMax = 100;
    KXmlNode node(KString("Plugin"));
    rig.controllers->Store(node, kPluginControllersWrite, false);

    PluginControllersRig back;
    back.controllers->PrepareLoad(false);
    back.controllers->Store(node, kPluginControllersRead, false);
    KMIDIController& m2 = back.controllers->Controller(1);
    EXPECT_EQ(m2.GetTarget(), 0);
    EXPECT_TRUE(m2.Enabled().Get());
    EXPECT_TRUE(m2.Invert().Get());
    EXPECT_DOUBLE_EQ(m2.Range().Value().Get(), 0.25);
    EXPECT_EQ(m2.fullRange, 1);
    EXPECT_FALSE(m2.interpolated);
    EXPECT_TRUE(m2.toggle);
    EXPECT_FALSE(back.controllers->singleChannel);
    EXPECT_EQ(back.controllers->Controller(0).GetTarget(), -1);
    KNoteController& n2 = back.controllers->NoteController(0);
    EXPECT_EQ(n2.mode, 6);
    EXPECT_EQ(n2.Shift().Value().Get(), -12);
    EXPECT_EQ(n2.noteMax, 100);

    // A stored source outside the table is limited to it.
    for (const auto& [stored, expected] : {std::pair{500, 150}, std::pair{-4, 0}, std::pair{140, 140}}) {
        KXmlNode* element = node.FindSubItem(KString("Controllers"))->FindSubItem(KString("Controller1"));
        element->SetAttribute(KXmlName("Controller"), xmltest::Int(stored));
        back.controllers->Store(node, kPluginControllersRead, false);
        EXPECT_EQ(back.controllers->Controller(1).Controller().Value().Get(), expected) << stored;
    }
}

TEST(KPluginControllersStore, NoteControllerModes) {
    struct Case {
        const char* mode;     // nullptr: absent
        int32_t logarithmic;  // -1: absent
        int32_t expected;
    };
    for (const Case c : {Case{"Key", 0, 2}, Case{"Key", 1, 3}, Case{"Key", -1, 0}, Case{"velocity (ON)", -1, 9},
                         Case{"Nonsense", -1, 0}, Case{"", -1, 0}, Case{nullptr, -1, 3}}) {
        PluginControllersRig rig;
        KXmlNode node(KString("Plugin"));
        KXmlNode* e = node.GetOrAddSubItem(KString("NoteControllers"))->GetOrAddSubItem(KString("NoteController0"));
        e->SetAttribute(KXmlName("ParameterName"), xmltest::Text("Gain"));
        if (c.mode != nullptr) e->SetAttribute(KXmlName("Mode"), xmltest::Text(c.mode));
        if (c.logarithmic >= 0) e->SetAttribute(KXmlName("Logarithmic"), xmltest::Int(c.logarithmic));
        rig.controllers->Store(node, kPluginControllersRead, false);
        EXPECT_EQ(rig.controllers->NoteController(0).mode, c.expected) << (c.mode ? c.mode : "-") << c.logarithmic;
    }
}

TEST(KPluginControllersStore, PresetsKeepControllersWhenAsked) {
    PluginControllersRig rig;
    rig.controllers->doNotLoadFromPresets = true;
    rig.controllers->Controller(0).SetTarget(0, KString("Gain"));
    rig.controllers->NoteController(0).SetTarget(0, KString("Gain"));
    KXmlNode empty(KString("Plugin"));
    rig.controllers->PrepareLoad(true);
    rig.controllers->Store(empty, kPluginControllersRead, true);
    EXPECT_EQ(rig.controllers->Controller(0).GetTarget(), 0);
    EXPECT_EQ(rig.controllers->NoteController(0).GetTarget(), -1);
}

TEST(KPluginControllers, HostRowsOfTheFirst32Records) {
    PluginControllersRig rig(40);
    const int32_t before = rig.plugin->GetHostRowCount();
    rig.controllers->RegisterHostParameters();
    const int32_t rows = rig.plugin->GetHostRowCount() - before;
    EXPECT_EQ(rows, 32 * 6 + 32 * 4);
    const auto name = [&](int32_t i) { return std::string(rig.plugin->GetHostRow(before + i)->GetHostName()); };
    EXPECT_EQ(name(0), "MIDI controllers - 1 Enabled");
    EXPECT_EQ(name(5), "MIDI controllers - 1 Controller");
    EXPECT_EQ(name(6 * 31 + 5), "MIDI controllers - 32 Controller");
    EXPECT_EQ(name(6 * 32 + 4 * 2 + 3), "MIDI note controllers - 3 Shift");
    EXPECT_EQ(rig.controllers->Controller(0).Controller().GetStamp(), 121100u);
    EXPECT_EQ(rig.controllers->NoteController(0).Shift().GetStamp(), 110000u);
    EXPECT_FALSE(rig.controllers->Controller(0).Enabled().HasFlagA(KParameter::kPublic));
}

TEST(KPluginControllers, NoHeapCallPerEvent) {
    PluginControllersRig rig;
    rig.First().interpolated = false;
    rig.FirstNote().mode = 3;
    const auto events = [&] {
        for (int32_t i = 0; i < 100; ++i) {
            rig.controllers->ProcessMIDIController(0, 1, i / 100.0);
            rig.controllers->ProcessNote(Note(40 + i % 40, true), 0.0);
            rig.controllers->ProcessPitchBend(0, 0.5);
        }
    };
    events();  // the plug-in's change queues have grown to what they need
    {
        testsupport::AllocationCounter counter;
        rig.controllers->ProcessMIDIController(0, 1, 0.3);
        EXPECT_EQ(counter.Allocations(), 0u);
    }
    {
        testsupport::AllocationCounter counter;
        rig.controllers->ProcessNote(Note(40, true), 0.0);
        EXPECT_EQ(counter.Allocations(), 0u);
    }
    {
        testsupport::AllocationCounter counter;
        rig.controllers->ProcessPitchBend(0, 0.25);
        EXPECT_EQ(counter.Allocations(), 0u);
    }
}

}  // namespace

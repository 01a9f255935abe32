// The modulators' rows in a plug-in's host table: where they stand, their
// names and version codes (with the mark of the modulators past the plug-in's
// marked index), the rows a plug-in without inputs leaves out, that none is
// public, and that a host chunk of a plug-in with these rows reads back to
// the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/AttachedMultiParameterPlugin.h"

using testsupport::AttachedMultiParameterPlugin;
using testsupport::MultiParameterPlugin;

namespace {

constexpr uint8_t kNewParameterFlag = 0x80;

struct LFOHostRowsInstance : AttachedMultiParameterPlugin {
    explicit LFOHostRowsInstance(bool inputs = true, int32_t marked = INT32_MAX)
        : AttachedMultiParameterPlugin(1, [&](MultiParameterPlugin& p) {
              p.Options().markedModulatorIndex = marked;
              KPluginModulators& m = p.Multi().Modulators(2);
              for (int32_t i = 0; i < m.Count(); ++i) m.At(i).SetHasInputs(inputs);
          }) {
        plugin->UpdateParameterList(true);
    }
    std::string Name(int32_t row) const { return plugin->GetHostParameterName(row, true).ToUtf8(); }
    // Rows whose names start with "Modulators - ".
    std::vector<int32_t> ModulatorRows() const {
        std::vector<int32_t> rows;
        for (int32_t i = 0; i < plugin->GetHostRowCount(); ++i) {
            if (Name(i).rfind("Modulators - ", 0) == 0) rows.push_back(i);
        }
        return rows;
    }
    int32_t FirstMultiParameterRow() const { return plugin->GetHostIndexOfParameter(&plugin->Mp(0).Value()); }
    uint32_t Code(const std::string& name) const {
        const int32_t row = RowOf(name);
        EXPECT_GE(row, 0) << name;
        return row < 0 ? 0u : plugin->GetHostRow(row)->GetParameter().GetStamp();
    }
};

TEST(KLFOHostRows, TheBuiltTableHoldsEveryRowOnce) {
    LFOHostRowsInstance a;
    const std::vector<int32_t> rows = a.ModulatorRows();
    ASSERT_EQ(rows.size(), 2u * 77u);
    std::set<std::string> names;
    for (int32_t row : rows) names.insert(a.Name(row));
    EXPECT_EQ(names.size(), rows.size());
}

TEST(KLFOHostRows, NamesAndOrderOfTwoModulators) {
    // Moving the public rows to the front reorders the others, so the order
    // is read from rows appended to the built table.
    LFOHostRowsInstance a;
    const int32_t first = a.plugin->GetHostRowCount();
    a.plugin->Multi().GetModulators()->RegisterHostParameters(*a.plugin);
    ASSERT_EQ(a.plugin->GetHostRowCount() - first, 2 * 77);
    struct Case {
        int32_t offset;
        const char* name;
    };
    const Case cases[] = {
        {0, "Modulators - Mod 1 - Enabled"},
        {1, "Modulators - Mod 1 - Frequency"},
        {2, "Modulators - Mod 1 - Synchronization"},
        {6, "Modulators - Mod 1 - Count"},
        {7, "Modulators - Mod 1 - MIDI reset parameter"},
        {8, "Modulators - Mod 1 - Shape - Shape"},
        {9, "Modulators - Mod 1 - Shape - Custom morph"},
        {11, "Modulators - Mod 1 - Shape - Smoothness"},
        {12, "Modulators - Mod 1 - Side-chain"},
        {13, "Modulators - Mod 1 - Follower - LFO modulation"},
        {14, "Modulators - Mod 1 - Follower - Attack"},
        {22, "Modulators - Mod 1 - Follower - Level min"},
        {26, "Modulators - Mod 1 - Follower - Bandpass Q"},
        {27, "Modulators - Mod 1 - Pitch modulation"},
        {28, "Modulators - Mod 1 - Transient modulation"},
        {29, "Modulators - Mod 1 - Envelope - LFO modulation"},
        {30, "Modulators - Mod 1 - Envelope - Trigger"},
        {33, "Modulators - Mod 1 - Envelope - Detector Attack"},
        {40, "Modulators - Mod 1 - Envelope - Phase"},
        {41, "Modulators - Mod 1 - Envelope - Interval size"},
        {42, "Modulators - Mod 1 - Envelope - Delay"},
        {47, "Modulators - Mod 1 - Envelope - Tremolo fade-in"},
        {48, "Modulators - Mod 1 - Envelope - Sustain"},
        {50, "Modulators - Mod 1 - Envelope - Hold level"},
        {55, "Modulators - Mod 1 - Envelope - Tremolo rate"},
        {56, "Modulators - Mod 1 - Randomizer - LFO modulation"},
        {60, "Modulators - Mod 1 - Randomizer - Interval size"},
        {61, "Modulators - Mod 1 - Pitch - LFO modulation"},
        {69, "Modulators - Mod 1 - Pitch - Pitch detection mode"},
        {74, "Modulators - Mod 1 - Pitch - FFT size"},
        {76, "Modulators - Mod 1 - Pitch - Auto-tune depth"},
        {77, "Modulators - Mod 2 - Enabled"},
        {77 + 14, "Modulators - Mod 2 - Follower - Attack"},
        {153, "Modulators - Mod 2 - Pitch - Auto-tune depth"},
    };
    for (const Case& c : cases) EXPECT_EQ(a.Name(first + c.offset), c.name) << c.offset;
}

TEST(KLFOHostRows, APlugInWithoutInputsKeepsTheGeneralRows) {
    LFOHostRowsInstance a(false);
    const std::vector<int32_t> rows = a.ModulatorRows();
    ASSERT_EQ(rows.size(), 2u * 35u);
    for (int32_t row : rows) {
        const std::string name = a.Name(row);
        for (const char* absent : {"Follower", "- Pitch", "Side-chain", "Threshold", "Detector", "Bandpass"}) {
            EXPECT_EQ(name.find(absent), std::string::npos) << name;
        }
    }
    for (const char* present :
         {"Modulators - Mod 2 - Frequency", "Modulators - Mod 2 - Count", "Modulators - Mod 2 - Envelope - Trigger",
          "Modulators - Mod 2 - Envelope - Release shape", "Modulators - Mod 2 - Randomizer - Speed"}) {
        EXPECT_GE(a.RowOf(present), 0) << present;
    }
}

TEST(KLFOHostRows, VersionCodes) {
    // Mod 2 stands at the marked index, so its codes are at least 90000.
    LFOHostRowsInstance a(true, 1);
    struct Case {
        const char* row;
        uint32_t first;
        uint32_t second;
    };
    const Case cases[] = {
        {"Enabled", 0, 90000},
        {"Frequency", 0, 90000},
        {"Synchronization", 110000, 110000},
        {"Length", 75, 90000},
        {"Count", 100200, 100200},
        {"MIDI reset parameter", 120000, 120000},
        {"Shape - Shape", 5, 90000},
        {"Shape - Step sequencer", 5, 90000},
        {"Side-chain", 120000, 120000},
        {"Follower - Attack", 5, 90000},
        {"Follower - Delay", 100300, 100300},
        {"Follower - Bandpass min", 6, 90000},
        {"Pitch modulation", 90000, 90000},
        {"Envelope - Trigger", 140000, 140000},
        {"Envelope - Detector Hold", 90000, 90000},
        {"Envelope - Interval size", 5, 90000},
        {"Randomizer - Smoothness", 10, 90000},
        {"Pitch - Min recognized frequency", 54, 90000},
        {"Pitch - Pitch detection mode", 160500, 160500},
        {"Pitch - Speed", 74, 90000},
        {"Pitch - FFT size", 150000, 150000},
        // The envelope's rows keep their own codes.
        {"Envelope - Attack", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.Code(std::string("Modulators - Mod 1 - ") + c.row), c.first) << c.row;
        EXPECT_EQ(a.Code(std::string("Modulators - Mod 2 - ") + c.row), c.second) << c.row;
    }
}

TEST(KLFOHostRows, NoneIsPublicAndOnlyTheSwitchLosesTheNewFlag) {
    LFOHostRowsInstance a;
    for (int32_t row : a.ModulatorRows()) {
        const KParameter& p = a.plugin->GetHostRow(row)->GetParameter();
        EXPECT_FALSE(p.HasFlagA(KParameterBase::kPublic)) << a.Name(row);
        const bool isSwitch = a.Name(row).ends_with("- Enabled");
        EXPECT_EQ(p.HasFlagA(kNewParameterFlag), !isSwitch) << a.Name(row);
    }
    EXPECT_TRUE(a.plugin->Multi().GetModulators()->At(1).Envelope().IsHostRegistered());
    // The multiparameters' own rows keep what they had.
    EXPECT_TRUE(a.plugin->GetHostRow(a.FirstMultiParameterRow())->GetParameter().HasFlagA(KParameterBase::kPublic));
}

TEST(KLFOHostRows, AHostChunkWithModulatorRowsReadsBackToTheSameBytes) {
    LFOHostRowsInstance a;
    KLFO& lfo = a.plugin->Multi().GetModulators()->At(1);
    ParameterLink& link = lfo.AddLink(&a.plugin->Multi());
    link.SetParameterName(KString("Gain"));
    link.SetTargetIndex(a.RowOf("Gain"));
    a.plugin->SetParameterValue(a.RowOf("Modulators - Mod 2 - Frequency"), 0.25);
    const double frequency = lfo.GetFrequency();
    const AttachedMultiParameterPlugin::Bytes saved = a.Save();

    LFOHostRowsInstance b;
    ASSERT_TRUE(b.Load(saved));
    EXPECT_EQ(b.plugin->Multi().GetModulators()->At(1).GetFrequency(), frequency);
    EXPECT_EQ(b.Save(), saved);
}

}  // namespace

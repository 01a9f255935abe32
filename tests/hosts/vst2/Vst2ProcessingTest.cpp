// Blocks through the effect: channel tables, MIDI both ways, and a block
// road without heap calls.
#include "Vst2FakeHost.h"
#include "plugin/base/KAudioPlugin.h"
#include "support/AllocationCounter.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace vst2test;

namespace {

constexpr int32_t kFrames = 64;

class Vst2ProcessingTest : public ::testing::Test {
protected:
    void SetUp() override {
        gHost = &host;
        gProduct = Product::Compressor;
        host.time.flags = vst2::kVstTransportPlaying | vst2::kVstTempoValid;
        host.time.tempo = 120.0;
        effect.reset(Create());
        ASSERT_NE(effect, nullptr);
        a = effect->GetEffect();
    }
    void TearDown() override {
        effect.reset();
        gHost = nullptr;
    }
    void Start() {
        a->dispatcher(a, vst2::kEffSetSampleRate, 0, 0, nullptr, 48000.0f);
        a->dispatcher(a, vst2::kEffSetBlockSize, 0, kFrames, nullptr, 0.0f);
        a->dispatcher(a, vst2::kEffMainsChanged, 0, 1, nullptr, 0.0f);
    }
    testsupport::CompressorTestPlugin& Plugin() {
        return static_cast<testsupport::CompressorTestPlugin&>(*AsAdapter(effect.get())->GetPlugin());
    }
    // Hands the host's event block over; nothing here allocates.
    void Events(std::initializer_list<vst2::VstMidiEvent> events, bool withSysex) {
        std::array<vst2::VstMidiEvent, 4> midi{};
        std::copy(events.begin(), events.end(), midi.begin());
        struct Block {
            int32_t numEvents;
            intptr_t reserved;
            vst2::VstEvent* events[8];
        } block{};
        vst2::VstMidiSysexEvent sysex{};
        sysex.type = vst2::kVstSysExType;
        for (std::size_t i = 0; i < events.size(); ++i) {
            block.events[block.numEvents++] = reinterpret_cast<vst2::VstEvent*>(&midi[i]);
        }
        if (withSysex) block.events[block.numEvents++] = reinterpret_cast<vst2::VstEvent*>(&sysex);
        EXPECT_EQ(a->dispatcher(a, vst2::kEffProcessEvents, 0, 0, &block, 0.0f), 1);
    }
    static vst2::VstMidiEvent NoteOn(int32_t offset) {
        vst2::VstMidiEvent e{};
        e.type = vst2::kVstMidiType;
        e.byteSize = sizeof e;
        e.deltaFrames = offset;
        e.midiData[0] = static_cast<char>(0x90);
        e.midiData[1] = 60;
        e.midiData[2] = 100;
        return e;
    }

    FakeHost host;
    EffectPtr effect;
    vst2::AEffect* a = nullptr;
    std::vector<float> left = std::vector<float>(kFrames, 0.5f), right = std::vector<float>(kFrames, 0.5f);
    std::vector<float> outLeft = std::vector<float>(kFrames, 9.0f), outRight = std::vector<float>(kFrames, 9.0f);
};

TEST_F(Vst2ProcessingTest, MidiWaitsForABlockThatProcessesAndSysexIsDropped) {
    Start();
    Events({NoteOn(3), NoteOn(10)}, true);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    a->processReplacing(a, in, out, 0);
    a->processReplacing(a, in, nullptr, kFrames);
    EXPECT_EQ(Plugin().notes, 0);
    EXPECT_EQ(outLeft[0], 9.0f);
    a->processReplacing(a, in, out, kFrames);
    EXPECT_EQ(Plugin().notes, 2);
    EXPECT_NE(outLeft[0], 9.0f);
}

// A host's MIDI record is as long as its byteSize says (hosts count the full
// record as 24 bytes or as 32): nothing past it is read (the records here are
// allocated at exactly that length, so the address checker sees any byte
// read beyond), and one too short for the message bytes plays nothing.
TEST_F(Vst2ProcessingTest, MidiRecordsAreReadNoFurtherThanTheirByteSize) {
    Start();
    struct Case {
        int32_t byteSize;
        int32_t notes;
    };
    // 19: the three message bytes end at 27; 16: they are not there at all.
    const Case cases[] = {{24, 1}, {32, 1}, {20, 1}, {19, 1}, {16, 0}, {-8, 0}};
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    int32_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byteSize);
        const vst2::VstMidiEvent note = NoteOn(5);
        const std::size_t size = static_cast<std::size_t>(std::max(8 + c.byteSize, 8));
        std::vector<uint8_t> record(std::min(size, sizeof note));
        std::memcpy(record.data(), &note, record.size());
        std::memcpy(record.data() + 4, &c.byteSize, 4);
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size]());
        std::memcpy(exact.get(), record.data(), record.size());
        struct Block {
            int32_t numEvents;
            intptr_t reserved;
            vst2::VstEvent* events[2];
        } block{1, 0, {reinterpret_cast<vst2::VstEvent*>(exact.get()), nullptr}};
        EXPECT_EQ(a->dispatcher(a, vst2::kEffProcessEvents, 0, 0, &block, 0.0f), 1);
        exact.reset();
        a->processReplacing(a, in, out, kFrames);
        expected += c.notes;
        EXPECT_EQ(Plugin().notes, expected);
    }
}

// A load holds the plug-in for a long time while the host goes on sending
// dense MIDI (eight notes with every block of 32 samples, 1,500 blocks: one
// second at 48 kHz): after it every note plays, none is counted dropped,
// also where that is more than the plug-in's own queue takes in one block.
TEST_F(Vst2ProcessingTest, DenseMidiHeldByALongLoadAllPlays) {
    Start();
    // The load's thread holds the processing until it is told to let go.
    KLock& processing = Plugin().ProcessingLock();
    testsupport::ThreadActor load;
    load.Run([&] { processing.Lock(true, true, false); });
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    std::array<vst2::VstMidiEvent, 8> notes{};
    struct Block {
        int32_t numEvents;
        intptr_t reserved;
        vst2::VstEvent* events[8];
    } block{8, 0, {}};
    for (int32_t k = 0; k < 8; ++k) {
        notes[static_cast<std::size_t>(k)] = NoteOn(k * 4);
        block.events[k] = reinterpret_cast<vst2::VstEvent*>(&notes[static_cast<std::size_t>(k)]);
    }
    constexpr int32_t kHeldBlocks = 1500, kAfter = 40;
    for (int32_t b = 0; b < kHeldBlocks; ++b) {
        a->dispatcher(a, vst2::kEffProcessEvents, 0, 0, &block, 0.0f);
        a->processReplacing(a, in, out, 32);
    }
    EXPECT_EQ(Plugin().notes, 0);
    load.Run([&] { processing.Unlock(true); });
    for (int32_t b = 0; b < kAfter; ++b) {
        a->dispatcher(a, vst2::kEffProcessEvents, 0, 0, &block, 0.0f);
        a->processReplacing(a, in, out, 32);
    }
    for (int32_t b = 0; b < kAfter; ++b) a->processReplacing(a, in, out, 32);
    EXPECT_EQ(AsAdapter(effect.get())->IncomingMidi().Dropped(), 0u);
    EXPECT_EQ(Plugin().notes, 8 * (kHeldBlocks + kAfter));
}

// The block asks the host for its level and switches the plug-in's offline
// state (with its set-up) only where the level changed since the last block.
TEST_F(Vst2ProcessingTest, TheHostsLevelReachesThePluginInTheBlockItChanges) {
    Start();
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    const struct {
        int32_t level;
        bool offline;
    } blocks[] = {{vst2::kVstProcessLevelRealtime, false},
                  {vst2::kVstProcessLevelOffline, true},
                  {vst2::kVstProcessLevelOffline, true},
                  {vst2::kVstProcessLevelRealtime, false},
                  {vst2::kVstProcessLevelOffline, true}};
    for (const auto& b : blocks) {
        host.processLevel = b.level;
        a->processReplacing(a, in, out, kFrames);
        EXPECT_EQ(Plugin().IsOffline(), b.offline) << b.level;
    }
}

TEST_F(Vst2ProcessingTest, OutgoingMidiReachesTheHostInOrderAfterTheBlock) {
    Start();
    const uint8_t first[4] = {0x90, 64, 90, 0};
    const uint8_t second[4] = {0x80, 64, 0, 0};
    KAudioPluginVSTAdapter& adapter = *AsAdapter(effect.get());
    adapter.GenerateMIDIEvent(17, first);
    adapter.GenerateMIDIEvent(5, second);
    EXPECT_TRUE(host.midi.empty());
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    a->processReplacing(a, in, out, kFrames);
    ASSERT_EQ(host.midi.size(), 2u);
    EXPECT_EQ(host.midi[0].offset, 17);
    EXPECT_EQ(host.midi[0].bytes[0], 0x90);
    EXPECT_EQ(host.midi[1].offset, 5);
    EXPECT_EQ(host.midi[1].bytes[0], 0x80);
    a->processReplacing(a, in, out, kFrames);
    EXPECT_EQ(host.midi.size(), 2u);  // an empty queue sends nothing
    EXPECT_EQ(host.Count(vst2::kAudioMasterProcessEvents), 1);
}

TEST_F(Vst2ProcessingTest, AMonoHostFeedsAndReceivesThroughItsOneChannel) {
    vst2::VstSpeakerArrangement mono{};
    mono.numChannels = 1;
    a->dispatcher(a, vst2::kEffSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &mono, 0.0f);
    Start();
    // Arrays of exactly one pointer: nothing may read or write a second.
    std::vector<float*> in = {left.data()};
    std::vector<float*> out = {outLeft.data()};
    a->processReplacing(a, in.data(), out.data(), kFrames);
    EXPECT_EQ(in[0], left.data());
    EXPECT_EQ(out[0], outLeft.data());
    EXPECT_NE(outLeft[kFrames - 1], 9.0f);
    EXPECT_LT(std::fabs(outLeft[kFrames - 1]), 0.5f);  // compressed, not cleared
    EXPECT_GT(std::fabs(outLeft[kFrames - 1]), 0.01f);
}

TEST_F(Vst2ProcessingTest, TheHostsTransportReachesThePlugin) {
    Start();
    host.time.flags |= vst2::kVstPpqPosValid;
    host.time.ppqPos = 8.0;
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    a->processReplacing(a, in, out, kFrames);
    const KTransportInfo& t = AsAdapter(effect.get())->Transport();
    EXPECT_EQ(t.tempo, 120.0);
    EXPECT_EQ(t.position, 8.0);
    EXPECT_NE(t.flags & KTransportInfo::kPlaying, 0);
}

// The block takes the host's own slots as its tables when ConformKeeps says
// the conform would change nothing: it must say so exactly when the conform
// leaves both tables as they were.
TEST_F(Vst2ProcessingTest, ConformKeepsExactlyTheTablesTheConformLeavesAlone) {
    Start();
    KAudioPluginVSTAdapter& adapter = *AsAdapter(effect.get());
    ASSERT_EQ(Plugin().GetChannelStride(), 2);
    ASSERT_EQ(Plugin().GetInputBusCount(), 1);
    ASSERT_EQ(Plugin().GetOutputBusCount(), 1);
    float* const l = left.data();
    float* const r = right.data();
    float* const ol = outLeft.data();
    float* const orr = outRight.data();
    struct Case {
        int32_t hostInputs;
        int32_t hostOutputs;
        bool noInputTable;
        std::array<float*, 2> in;
        std::array<float*, 2> out;
    };
    const Case cases[] = {
        {2, 2, false, {l, r}, {ol, orr}},              // the usual block: kept
        {2, 2, false, {l, l}, {ol, ol}},               // shared buffers are still the host's
        {2, 2, false, {l, nullptr}, {ol, orr}},        // a missing input channel
        {2, 2, false, {nullptr, r}, {ol, orr}},        // a missing first input
        {2, 2, false, {l, r}, {ol, nullptr}},          // a missing output channel
        {1, 2, false, {l, r}, {ol, orr}},              // a mono host input feeds both
        {2, 1, false, {l, r}, {ol, orr}},              // a mono host output
        {0, 2, false, {nullptr, nullptr}, {ol, orr}},  // no host inputs: left alone
        {2, 2, true, {l, r}, {ol, orr}},               // no input table
    };
    for (const Case& c : cases) {
        adapter.SetChannelCounts(c.hostInputs, c.hostOutputs);
        std::array<float*, 2> in = c.in;
        std::array<float*, 2> out = c.out;
        float** inTable = c.noInputTable ? nullptr : in.data();
        const bool keeps = adapter.ConformKeeps(inTable, out.data());
        // The block's own question, with the layout it read for its tables.
        const KAudioPluginInterface::ConformLayout layout{Plugin().GetChannelStride(), Plugin().GetHostChannelCount(),
                                                          Plugin().GetInputBusCount(), Plugin().GetOutputBusCount()};
        EXPECT_EQ(adapter.ConformKeeps(inTable, out.data(), layout), keeps) << c.hostInputs << " " << c.hostOutputs;
        // The full road: both rewrites, as ProcessAudio makes them.
        if (inTable != nullptr) adapter.ConformChannelBuffers(inTable, c.hostInputs, 1, true, kFrames);
        adapter.ConformChannelBuffers(out.data(), c.hostOutputs, 1, false, kFrames);
        EXPECT_EQ(keeps, in == c.in && out == c.out) << c.hostInputs << " " << c.hostOutputs;
    }
    adapter.SetChannelCounts(2, 2);
}

// An input channel that starts beyond the garbage limit is cleared before the
// plug-in reads it, on both of the block's roads: the usual tables, which go
// to the interface's block as they are, and tables the conform rewrites.
TEST_F(Vst2ProcessingTest, AGarbageInputIsClearedOnBothRoads) {
    Start();
    const struct {
        const char* road;
        bool outputMissing;
        int channel;
    } cases[] = {{"usual tables", false, 0},
                 {"usual tables", false, 1},
                 {"conformed tables", true, 0},
                 {"conformed tables", true, 1}};
    for (const auto& c : cases) {
        std::fill(left.begin(), left.end(), 0.5f);
        std::fill(right.begin(), right.end(), 0.5f);
        std::vector<float>& garbage = c.channel == 0 ? left : right;
        const std::vector<float>& clean = c.channel == 0 ? right : left;
        garbage[0] = 2.0f * KAudioPluginInterface::kGarbageLimit;
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), c.outputMissing ? nullptr : outRight.data()};
        a->processReplacing(a, in, out, kFrames);
        EXPECT_TRUE(std::all_of(garbage.begin(), garbage.end(), [](float v) { return v == 0.0f; }))
            << c.road << ", channel " << c.channel;
        EXPECT_EQ(clean[0], 0.5f) << c.road << ", channel " << c.channel;
    }
}

TEST_F(Vst2ProcessingTest, ProcessReplacingMakesNoHeapCalls) {
    Start();
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    KAudioPluginVSTAdapter& adapter = *AsAdapter(effect.get());
    a->processReplacing(a, in, out, kFrames);  // the first block after set-up
    const uint8_t note[4] = {0x90, 60, 1, 0};
    // The fake host's own records must not count.
    host.opcodes.reserve(host.opcodes.size() + 1000);
    host.midi.reserve(100);
    testsupport::AllocationCounter counter;
    for (int32_t block = 0; block < 50; ++block) {
        Events({NoteOn(block % 17), NoteOn(1)}, true);
        adapter.GenerateMIDIEvent(block % 17, note);
        a->setParameter(a, 0, 0.25f + 0.01f * static_cast<float>(block % 10));
        a->processReplacing(a, in, out, block % 2 == 0 ? kFrames : 17);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
    EXPECT_EQ(Plugin().notes, 100);
    EXPECT_EQ(host.midi.size(), 50u);
}

}  // namespace

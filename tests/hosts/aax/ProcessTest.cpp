// Blocks through the exported process callback as the fake host runs them:
// mono and stereo instances, host arrays of exactly the host's channel
// count, MIDI both ways, the transport, the field reset, and a block path
// that neither allocates nor waits.
#include "AaxFakeHost.h"
#include "support/AllocationCounter.h"
#include "support/CompressorTestPlugin.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace aaxtest;
constexpr int32_t kProcessBlock = 64;

testsupport::CompressorTestPlugin& Compressor(Instance& i) {
    return *dynamic_cast<testsupport::CompressorTestPlugin*>(i.Adapter().GetPlugin());
}

AAX_CMidiPacket NoteOn(uint32_t offset, uint8_t note) { return {offset, 3, {0x90, note, 100, 0}, 0}; }

class AaxProcess : public ::testing::Test {
protected:
    void SetUp() override {
        gProduct = Product::Compressor;
        gSendMidi = true;
    }
    void TearDown() override { gProduct = Product::Compressor; }
};

TEST_F(AaxProcess, MonoAndStereoInstancesProcessWithMidi) {
    struct Case {
        int32_t inputs, outputs;
    };
    for (const Case c : {Case{1, 1}, Case{1, 2}, Case{2, 2}}) {
        Session session;
        auto instance = session.Create(c.inputs, c.outputs);
        ASSERT_TRUE(instance->effect);
        EXPECT_EQ(instance->Adapter().GetInputChannels(), c.inputs);
        EXPECT_EQ(instance->Adapter().GetOutputChannels(), c.outputs);
        instance->midiIn.input = {NoteOn(0, 60), NoteOn(10, 62)};
        auto in = Tone(c.inputs, kProcessBlock, 0.9f);
        for (int block = 0; block < 8; ++block) {
            auto out = Tone(c.outputs, kProcessBlock, 0.0f);
            instance->Run(session.process, in, out, kProcessBlock);
            // A loud tone is compressed: every host channel carries less than its input.
            for (int32_t ch = 0; ch < c.outputs; ++ch) {
                float peak = 0.0f;
                for (float v : out[static_cast<std::size_t>(ch)]) peak = std::max(peak, std::fabs(v));
                EXPECT_GT(peak, 0.01f) << c.inputs << "x" << c.outputs << " channel " << ch;
                if (block == 7) { EXPECT_LT(peak, 0.5f) << c.inputs << "x" << c.outputs << " channel " << ch; }
            }
        }
        EXPECT_EQ(Compressor(*instance).notes, 16);
    }
}

TEST_F(AaxProcess, PluginWithoutMidiInputNeverReadsTheNode) {
    gProduct = Product::Parameters;
    Session session;
    auto instance = session.Create(2, 2);
    instance->midiIn.input = {NoteOn(0, 60)};
    auto in = Tone(2, kProcessBlock, 0.5f);
    auto out = Tone(2, kProcessBlock, 0.0f);
    instance->Run(session.process, in, out, kProcessBlock);
    EXPECT_EQ(instance->midiIn.bufferReads, 0);
    EXPECT_TRUE(instance->midiOut.posted.empty());
}

TEST_F(AaxProcess, MidiOutputReachesTheHostInOrderOncePerBlock) {
    gProduct = Product::MidiOut;
    Session session;
    auto instance = session.Create(2, 2);
    auto in = Tone(2, kProcessBlock, 0.5f);
    auto out = Tone(2, kProcessBlock, 0.0f);
    instance->Run(session.process, in, out, kProcessBlock);
    ASSERT_EQ(instance->midiOut.posted.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        const AAX_CMidiPacket& p = instance->midiOut.posted[i];
        EXPECT_EQ(p.mTimestamp, 3 * i);
        EXPECT_EQ(p.mLength, 4u);
        EXPECT_EQ(p.mData[1], 60 + i);
        EXPECT_EQ(p.mIsImmediate, 0u);
    }
    gSendMidi = false;
    instance->Run(session.process, in, out, kProcessBlock);
    EXPECT_EQ(instance->midiOut.posted.size(), 5u);
}

TEST_F(AaxProcess, BlockNeitherAllocatesNorFreesWithMidiBothWays) {
    gProduct = Product::MidiOut;
    Session session;
    auto instance = session.Create(2, 2);
    instance->midiIn.input = {NoteOn(0, 60), NoteOn(5, 61)};
    instance->midiOut.posted.reserve(64);
    auto in = Tone(2, kProcessBlock, 0.9f);
    auto out = Tone(2, kProcessBlock, 0.0f);
    instance->Run(session.process, in, out, kProcessBlock);
    void* contexts[1] = {nullptr};
    std::vector<float*> inPointers = {in[0].data(), in[1].data()};
    std::vector<float*> outPointers = {out[0].data(), out[1].data()};
    int32_t length = kProcessBlock;
    std::array<uint8_t, 8> privateBlock{};
    instance->effect->ResetFieldData(KAudioPluginAAXAdapter::kFieldPrivate, privateBlock.data(), 8);
    std::array<void*, KAudioPluginAAXAdapter::kFieldCount> context = {
        inPointers.data(), nullptr,           outPointers.data(), &length,
        nullptr,           &instance->midiIn, &instance->midiOut, privateBlock.data()};
    contexts[0] = context.data();
    const std::size_t before = instance->midiOut.posted.size();
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 3; ++i) session.process(contexts, contexts + 1);
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
    EXPECT_EQ(instance->midiOut.posted.size(), 4 * before);
}

TEST_F(AaxProcess, FieldResetPutsTheAdapterIntoThePrivateFieldOnly) {
    Session session;
    auto instance = session.Create(2, 2);
    std::array<uint8_t, 16> block;
    block.fill(0xAB);
    EXPECT_EQ(instance->effect->ResetFieldData(KAudioPluginAAXAdapter::kFieldBlockLength, block.data(), 16),
              AAX_SUCCESS);
    EXPECT_EQ(block[0], 0xAB);
    EXPECT_EQ(instance->effect->ResetFieldData(KAudioPluginAAXAdapter::kFieldPrivate, block.data(), 16), AAX_SUCCESS);
    KAudioPluginAAXAdapter* stored = nullptr;
    std::memcpy(&stored, block.data(), sizeof stored);
    EXPECT_EQ(stored, &instance->Adapter());
    for (std::size_t i = 8; i < 16; ++i) EXPECT_EQ(block[i], 0);
}

TEST_F(AaxProcess, Transport) {
    struct Case {
        int32_t numerator, denominator;
        double quarters;
        bool loop, sampleLocation;
        int32_t wantNumerator, wantDenominator;
        double wantBarStart;
    };
    const Case cases[] = {
        {7, 8, 15.5, false, true, 7, 8, 14.0}, {0, 0, 3.0, false, true, 4, 4, 0.0},
        {7, 0, 9.0, true, false, 4, 4, 8.0},   {3, 4, 7.25, true, true, 3, 4, 6.0},
        {4, 4, -5.5, false, true, 4, 4, -4.0},
    };
    Session session;
    auto instance = session.Create(2, 2);
    for (const Case& c : cases) {
        instance->numerator = c.numerator;
        instance->denominator = c.denominator;
        instance->ticks = static_cast<int64_t>(c.quarters * 960000.0);
        instance->looping = c.loop;
        instance->loopStart = 960000;
        instance->loopEnd = 4 * 960000;
        instance->giveSampleLocation = c.sampleLocation;
        instance->sampleLocation = 4410;
        instance->Adapter().GetPlaybackInfo();
        const KTransportInfo& t = instance->Adapter().Transport();
        EXPECT_EQ(t.numerator, c.wantNumerator) << c.quarters;
        EXPECT_EQ(t.denominator, c.wantDenominator) << c.quarters;
        EXPECT_DOUBLE_EQ(t.position, c.quarters);
        EXPECT_DOUBLE_EQ(t.barStart, c.wantBarStart) << c.quarters;
        EXPECT_DOUBLE_EQ(t.loopStart, c.loop ? 1.0 : -1.0);
        EXPECT_DOUBLE_EQ(t.loopEnd, c.loop ? 4.0 : -1.0);
        EXPECT_EQ(t.samplePosition, c.sampleLocation ? 4410 : -1);
        EXPECT_DOUBLE_EQ(t.tempo, 120.0);
        EXPECT_EQ(t.flags & KTransportInfo::kPlaying, KTransportInfo::kPlaying);
    }
}

}  // namespace

namespace {

// A load holds the plug-in for a long time while the host goes on sending
// dense MIDI (eight notes with every block of 32 samples, 1,500 blocks: one
// second at 48 kHz): after it every note plays, none is counted lost, also
// where that is more than the plug-in's own queue takes in one block.
TEST_F(AaxProcess, DenseMidiHeldByALongLoadAllPlays) {
    Session session;
    auto instance = session.Create(2, 2);
    ASSERT_TRUE(instance->effect);
    constexpr int32_t kFrames = 32, kHeldBlocks = 1500, kAfter = 40;
    // The load's thread holds the processing until it is told to let go.
    KLock& processing = instance->Adapter().GetPlugin()->ProcessingLock();
    testsupport::ThreadActor load;
    load.Run([&] { processing.Lock(true, true, false); });
    for (uint32_t k = 0; k < 8; ++k) instance->midiIn.input.push_back(NoteOn(k * 4, static_cast<uint8_t>(60 + k)));
    auto in = Tone(2, kFrames, 0.5f);
    auto out = Tone(2, kFrames, 0.0f);
    for (int32_t b = 0; b < kHeldBlocks; ++b) instance->Run(session.process, in, out, kFrames);
    EXPECT_EQ(Compressor(*instance).notes, 0);
    load.Run([&] { processing.Unlock(true); });
    for (int32_t b = 0; b < kAfter; ++b) instance->Run(session.process, in, out, kFrames);
    instance->midiIn.input.clear();
    for (int32_t b = 0; b < kAfter; ++b) instance->Run(session.process, in, out, kFrames);
    EXPECT_EQ(instance->Adapter().HeldMidiLost(), 0u);
    EXPECT_EQ(Compressor(*instance).notes, 8 * (kHeldBlocks + kAfter));
}

}  // namespace

// The adapter's block: parameter points and their offsets, transport, MIDI
// in both directions, and what a block costs the allocator.
#include "AdapterFixture.h"
#include "support/AllocationCounter.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

using namespace vst3;
using vst3test::AdapterFixture;
using vst3test::AddPoint;
using vst3test::PluginShape;

namespace {

using Message = std::array<uint8_t, 4>;

struct Queued {
    int32_t offset;
    Message bytes;
};

std::vector<Queued> QueuedMidi(KAudioPlugin& plugin) {
    std::vector<Queued> out;
    for (int32_t i = 0; i < plugin.Frame().MIDIQueue().Count(); ++i) {
        const KMIDIQueueEntry& e = plugin.Frame().MIDIQueue()[i];
        out.push_back({e.offset, {e.message[0], e.message[1], e.message[2], e.message[3]}});
    }
    return out;
}

Event NoteOn(int16_t channel, int16_t pitch, float velocity, int32_t offset) {
    Event e{};
    e.type = kNoteOnEvent;
    e.sampleOffset = offset;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    return e;
}

}  // namespace

TEST(Vst3Process, TransportFromTheHostContext) {
    struct Case {
        uint32_t state;
        double tempo;
        int32_t numerator, denominator;
        double bar, cycleStart, cycleEnd;
        double expectTempo;
        int32_t expectNumerator, expectDenominator;
        double expectBar, expectLoopStart;
        double expectLoopEnd = -1.0;
        double music = 0.0, expectPosition = -1.0;
        bool stopped = false;
    };
    const uint32_t sig = kTimeSigValid | kBarPositionValid;
    const Case cases[] = {
        {sig, 0, 0, 0, 2.0, 0, 0, -1.0, 1, 1, 2.0, -1.0},
        {sig, 0, 6, 8, 3.4, 0, 0, -1.0, 6, 8, 3.5, -1.0},
        {sig, 0, 4, 4, 3.4, 0, 0, -1.0, 4, 4, 3.0, -1.0},
        {kBarPositionValid, 0, 6, 8, 3.4, 0, 0, -1.0, 4, 4, 3.0, -1.0},
        {kTempoValid, 1.0, 0, 0, 0, 0, 0, -1.0, 4, 4, -1.0, -1.0},
        {kTempoValid, 120.0, 0, 0, 0, 0, 0, 120.0, 4, 4, -1.0, -1.0},
        {kCycleActive, 0, 0, 0, 0, 4.0, 4.0, -1.0, 4, 4, -1.0, -1.0},
        {kCycleActive, 0, 0, 0, 0, 4.0, 8.0, -1.0, 4, 4, -1.0, 4.0, 8.0},
        {kProjectTimeMusicValid, 0, 0, 0, 0, 0, 0, -1.0, 4, 4, -1.0, -1.0, -1.0, 7.5, 7.5},
        // Everything given, then nothing: no field keeps the block before's value.
        {sig | kTempoValid | kProjectTimeMusicValid | kCycleActive, 90.0, 6, 8, 3.4, 4.0, 8.0, 90.0, 6, 8, 3.5, 4.0,
         8.0, 7.5, 7.5},
        {0, 90.0, 6, 8, 3.4, 4.0, 8.0, -1.0, 4, 4, -1.0, -1.0, -1.0, 7.5, -1.0, true},
    };
    AdapterFixture f;
    f.Start();
    // The record's bits past the transport's are the adapter's own.
    constexpr uint8_t kOwnBits = 0x18;
    f.Adapter().Transport().flags |= kOwnBits;
    for (const Case& c : cases) {
        ProcessContext context{};
        context.state = c.state | (c.stopped ? 0u : kPlaying);
        context.projectTimeMusic = c.music;
        context.projectTimeSamples = 4800;
        context.tempo = c.tempo;
        context.timeSigNumerator = c.numerator;
        context.timeSigDenominator = c.denominator;
        context.barPositionMusic = c.bar;
        context.cycleStartMusic = c.cycleStart;
        context.cycleEndMusic = c.cycleEnd;
        f.Adapter().FillTransport(&context);
        const KTransportInfo& t = f.Adapter().Transport();
        SCOPED_TRACE(testing::Message() << "state " << c.state << " bar " << c.bar);
        EXPECT_EQ(t.tempo, c.expectTempo);
        EXPECT_EQ(t.numerator, c.expectNumerator);
        EXPECT_EQ(t.denominator, c.expectDenominator);
        EXPECT_EQ(t.barStart, c.expectBar);
        EXPECT_EQ(t.loopStart, c.expectLoopStart);
        EXPECT_EQ(t.loopEnd, c.expectLoopEnd);
        EXPECT_EQ(t.position, c.expectPosition);
        EXPECT_EQ(t.samplePosition, 4800);
        EXPECT_EQ(t.flags, kOwnBits | (c.stopped ? 0 : KTransportInfo::kPlaying));
    }
    f.Adapter().FillTransport(nullptr);
    EXPECT_EQ(f.Adapter().Transport().samplePosition, -1);
    EXPECT_EQ(f.Adapter().Transport().flags & KTransportInfo::kPlaying, 0);
}

TEST(Vst3Process, HostEventsBecomeShortMessagesAtTheirOffsets) {
    AdapterFixture f(PluginShape{3, 1, 1, true, false});
    f.Start();
    auto events = Vst3Ptr<render::EventList>::Adopt(new render::EventList);
    Event e = NoteOn(2, 60, 0.0f, 5);
    events->addEvent(e);
    e = NoteOn(1, 61, 1.0f, 6);
    events->addEvent(e);
    Event off{};
    off.type = kNoteOffEvent;
    off.sampleOffset = 7;
    off.noteOff.channel = 3;
    off.noteOff.pitch = 62;
    off.noteOff.velocity = 0.5f;
    events->addEvent(off);
    Event pressure{};
    pressure.type = kPolyPressureEvent;
    pressure.sampleOffset = 8;
    pressure.polyPressure.channel = 15;
    pressure.polyPressure.pitch = 63;
    pressure.polyPressure.pressure = 2.0f;  // beyond the range: clamped
    events->addEvent(pressure);
    // Data events are system-exclusive blocks, never short messages: neither
    // a lone 0xF0 nor the note a block happens to start with is queued.
    const uint8_t sysex[6] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    const uint8_t noteBytes[3] = {0x90, 64, 100};
    for (const auto& [bytes, size] : {std::pair<const uint8_t*, uint32_t>{sysex, 6}, {noteBytes, 3}}) {
        Event data{};
        data.type = kDataEvent;
        data.sampleOffset = 9;
        data.data.size = size;
        data.data.type = kMidiSysEx;
        data.data.bytes = bytes;
        events->addEvent(data);
    }
    Event expression{};
    expression.type = kNoteExpressionValueEvent;
    events->addEvent(expression);
    // No audio: the block schedules but does not run, so the queue keeps it all.
    EXPECT_EQ(f.Block(64, nullptr, events.Get(), nullptr, nullptr, true), kResultOk);
    const std::vector<Queued> q = QueuedMidi(f.Plugin());
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].offset, 5);
    EXPECT_EQ(q[0].bytes, (Message{0x82, 60, 0, 1}));
    EXPECT_EQ(q[1].bytes, (Message{0x91, 61, 127, 1}));
    EXPECT_EQ(q[2].bytes, (Message{0x83, 62, 64, 1}));
    EXPECT_EQ(q[3].bytes, (Message{0xAF, 63, 127, 1}));
}

TEST(Vst3Process, ParameterPointsOfControllersProgramsAndBypass) {
    AdapterFixture f(PluginShape{3, 1, 1, true, false});
    f.Start();
    auto changes = Vst3Ptr<render::ParameterChangeList>::Adopt(new render::ParameterChangeList);
    AddPoint(*changes.Get(), 10007, 62, 1.0);                  // the sample before the last stays
    AddPoint(*changes.Get(), 10007, 63, 0.5);                  // the last sample of the block moves to its end
    AddPoint(*changes.Get(), 10000 + 130 * 15 + 129, 1, 1.0);  // pitch bend on channel 16
    AddPoint(*changes.Get(), 10000 + 130 * 2 + 128, 2, 0.5);   // channel pressure on channel 3
    AddPoint(*changes.Get(), 10000 + 130 * 16, 3, 1.0);        // no channel 17: nothing
    AddPoint(*changes.Get(), KAudioPluginVST3Adapter::kProgramChangeId, 4, 0.999);
    AddPoint(*changes.Get(), KAudioPluginVST3Adapter::kProgramChangeId, 5, 0.0);
    AddPoint(*changes.Get(), KAudioPluginVST3Adapter::kBypassId, 6, 0.51);
    EXPECT_EQ(f.Block(64, changes.Get(), nullptr, nullptr, nullptr, true), kResultOk);
    const std::vector<Queued> q = QueuedMidi(f.Plugin());
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].offset, 62);
    EXPECT_EQ(q[0].bytes, (Message{0xB0, 7, 127, 1}));
    EXPECT_EQ(q[1].offset, 64);
    EXPECT_EQ(q[1].bytes, (Message{0xB0, 7, 64, 1}));
    EXPECT_EQ(q[2].bytes, (Message{0xEF, 0x7F, 0x7F, 1}));
    EXPECT_EQ(q[3].bytes, (Message{0xD2, 64, 0, 1}));
    EXPECT_EQ(f.Plugin().programs, (std::vector<int32_t>{127, 0}));
    EXPECT_TRUE(f.Plugin().GetBypass());
    changes->Clear();
    AddPoint(*changes.Get(), KAudioPluginVST3Adapter::kBypassId, 0, 0.5);
    f.Block(64, changes.Get(), nullptr, nullptr, nullptr, true);
    EXPECT_FALSE(f.Plugin().GetBypass());
}

TEST(Vst3Process, AnEmptyBlockAppliesItsParameterPointsAndNothingElse) {
    // Hosts flush the controller's values with calls of no samples.
    AdapterFixture f(PluginShape{3, 1, 1, true, false});
    f.Start();
    ASSERT_EQ(f.Adapter().setParamNormalized(1, 0.25), kResultOk);
    auto changes = Vst3Ptr<render::ParameterChangeList>::Adopt(new render::ParameterChangeList);
    AddPoint(*changes.Get(), 1, 0, 0.25);
    AddPoint(*changes.Get(), KAudioPluginVST3Adapter::kBypassId, 0, 1.0);
    auto events = Vst3Ptr<render::EventList>::Adopt(new render::EventList);
    Event e = NoteOn(0, 60, 1.0f, 0);
    events->addEvent(e);
    EXPECT_EQ(f.Block(0, changes.Get(), events.Get()), kResultOk);
    EXPECT_EQ(f.Plugin().blocks, 0);
    EXPECT_EQ(f.Plugin().Frame().MIDIQueue().Count(), 0);
    EXPECT_EQ(f.Plugin().ValueAt(1).GetNormalizedValue(), 0.25);
    EXPECT_TRUE(f.Plugin().GetBypass());
    EXPECT_EQ(f.Adapter().PendingHostValueCount(), 0);
    // The controller keeps reading the flushed value once blocks run again.
    f.Block(64, nullptr, nullptr);
    EXPECT_EQ(f.Adapter().getParamNormalized(1), 0.25);
}

TEST(Vst3Process, HostEchoOfOwnAutomationIsIgnored) {
    AdapterFixture f;
    f.Start();
    f.Block(64, nullptr, nullptr);
    f.Plugin().AutomationSuppression().store(1);
    f.Adapter().ApplyHostParameterChange(0, 0, 0.7);
    f.Block(64, nullptr, nullptr);
    EXPECT_EQ(f.Plugin().ValueAt(0).GetNormalizedValue(), 0.0);
    f.Plugin().AutomationSuppression().store(0);
    f.Adapter().ApplyHostParameterChange(0, 0, 1.7);
    f.Block(64, nullptr, nullptr);
    EXPECT_EQ(f.Plugin().ValueAt(0).GetNormalizedValue(), 1.0);
}

TEST(Vst3Process, OutgoingMidiKeepsItsBytesAndOrderUntilTheHostTakesIt) {
    AdapterFixture f(PluginShape{3, 1, 1, false, true});
    f.Start();
    const uint8_t program[4] = {0xC3, 0x05, 0, 0};
    const uint8_t note[4] = {0x94, 60, 0, 1};
    const uint8_t bend[4] = {0xE1, 0x11, 0x22, 1};
    f.Adapter().GenerateMIDIEvent(3, program);
    // Enough more to move the queue's storage, were it to grow.
    for (int i = 0; i < 40; ++i) f.Adapter().GenerateMIDIEvent(4, note);
    f.Adapter().GenerateMIDIEvent(5, bend);
    f.Block(64, nullptr, nullptr);  // no output list: the events wait
    EXPECT_EQ(f.Adapter().QueuedOutputEventCount(), 42);
    auto out = Vst3Ptr<render::EventList>::Adopt(new render::EventList);
    f.Block(64, nullptr, nullptr, nullptr, out.Get());
    ASSERT_EQ(out->getEventCount(), 42);
    Event e{};
    ASSERT_EQ(out->getEvent(0, e), kResultOk);
    EXPECT_EQ(e.type, kDataEvent);
    EXPECT_EQ(e.sampleOffset, 3);
    ASSERT_EQ(e.data.size, 4u);
    EXPECT_EQ(e.data.bytes[0], 0xC3);
    EXPECT_EQ(e.data.bytes[1], 0x05);
    out->getEvent(1, e);
    EXPECT_EQ(e.type, kNoteOnEvent);
    EXPECT_EQ(e.noteOn.channel, 4);
    EXPECT_EQ(e.noteOn.velocity, 0.0f);  // velocity 0 stays a note on
    EXPECT_EQ(e.noteOn.noteId, -1);
    out->getEvent(41, e);
    EXPECT_EQ(e.type, kLegacyMIDICCOutEvent);
    EXPECT_EQ(e.midiCCOut.controlNumber, kCtrlPitchBend);
    EXPECT_EQ(e.midiCCOut.channel, 1);
    EXPECT_EQ(e.midiCCOut.value, 0x11);
    EXPECT_EQ(e.midiCCOut.value2, 0x22);
    EXPECT_EQ(f.Adapter().QueuedOutputEventCount(), 0);
}

TEST(Vst3Process, OutgoingMidiIsBoundedWhenTheHostNeverTakesIt) {
    AdapterFixture f(PluginShape{3, 1, 1, false, true});
    f.Start();
    const uint8_t note[4] = {0x90, 60, 100, 1};
    for (int i = 0; i < KAudioPluginVST3Adapter::kOutputEventCapacity + 10; ++i) f.Adapter().GenerateMIDIEvent(0, note);
    EXPECT_EQ(f.Adapter().QueuedOutputEventCount(), KAudioPluginVST3Adapter::kOutputEventCapacity);
}

TEST(Vst3Process, BlocksWithManyPointsAndEventsMakeNoHeapCalls) {
    AdapterFixture f(PluginShape{10, 1, 1, true, true});
    f.Start();
    f.Plugin().applyGain = true;
    auto changes = Vst3Ptr<render::ParameterChangeList>::Adopt(new render::ParameterChangeList);
    auto events = Vst3Ptr<render::EventList>::Adopt(new render::EventList);
    auto out = Vst3Ptr<render::EventList>::Adopt(new render::EventList);
    for (int block = 0; block < 4; ++block) {
        changes->Clear();
        events->Clear();
        out->Clear();
        for (int p = 0; p < 100; ++p) AddPoint(*changes.Get(), static_cast<ParamID>(p % 10), p % 64, (p % 7) / 7.0);
        for (int i = 0; i < 100; ++i) {
            Event e = NoteOn(static_cast<int16_t>(i % 16), static_cast<int16_t>(40 + i % 50), 0.5f, i % 64);
            events->addEvent(e);
        }
        const uint8_t note[4] = {0x90, 60, 100, 1};
        for (int i = 0; i < 100; ++i) f.Adapter().GenerateMIDIEvent(i % 64, note);
        // The first block may set up what the plug-in keeps per block.
        if (block == 0) {
            f.Block(64, changes.Get(), events.Get(), nullptr, out.Get());
            continue;
        }
        testsupport::AllocationCounter counter;
        EXPECT_EQ(f.Block(64, changes.Get(), events.Get(), nullptr, out.Get()), kResultOk);
        EXPECT_EQ(counter.Allocations(), 0u) << "block " << block;
        EXPECT_EQ(counter.Frees(), 0u) << "block " << block;
        EXPECT_EQ(out->getEventCount(), 100);
    }
}

TEST(Vst3Process, ChannelTablesTakeOnlyWhatThePluginHasRoomFor) {
    AdapterFixture f;
    f.Start();
    constexpr int32_t n = 64;
    std::vector<std::vector<float>> in(4, std::vector<float>(n, 0.5f)), out(4, std::vector<float>(n, 7.0f));
    float* inputs[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    AudioBusBuffers inBus{};
    inBus.numChannels = 4;
    inBus.channelBuffers32 = inputs;
    AudioBusBuffers outBus{};
    outBus.numChannels = 4;
    outBus.channelBuffers32 = outputs;
    ProcessData data{};
    data.numSamples = n;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    EXPECT_EQ(f.Adapter().process(data), kResultOk);
    // The plug-in's two channel slots got the pass-through; the host's extra channels were not handed on.
    EXPECT_EQ(out[0][n - 1], 0.5f);
    EXPECT_EQ(out[1][n - 1], 0.5f);
    EXPECT_EQ(out[2][0], 7.0f);
    EXPECT_EQ(out[3][0], 7.0f);
    // Buses without 32-bit buffers, and more buses than the plug-in has, are safe.
    AudioBusBuffers none[2] = {};
    data.inputs = none;
    data.outputs = none;
    data.numInputs = 2;
    data.numOutputs = 2;
    EXPECT_EQ(f.Adapter().process(data), kResultOk);
    data.inputs = nullptr;
    data.outputs = nullptr;
    EXPECT_EQ(f.Adapter().process(data), kResultOk);
}

// A load that holds the plug-in for a long time while the host goes on
// sending dense MIDI (eight controller points in every block of 32 samples,
// 1,500 blocks: one second at 48 kHz): every message reaches the plug-in
// once, in order, after the load, also where that is more than the plug-in's
// own queue takes in one block; none is counted lost.
TEST(Vst3Process, DenseMidiHeldByALongLoadComesOutWholeAndInOrder) {
    static constexpr int8_t kController = 80;
    struct Recorder : KMIDIProcessorBase {
        bool ProcessMIDIController(int32_t, double, uint8_t, int8_t controller, double value) override {
            if (controller == kController) values.push_back(static_cast<int32_t>(std::lrint(value * 126.0)) + 1);
            return true;
        }
        std::vector<int32_t> values;
    };
    AdapterFixture f(PluginShape{3, 1, 1, true, false});
    f.Start();
    Recorder recorder;
    recorder.values.reserve(16384);
    f.Plugin().MIDIProcessor().AddChild(recorder);
    // The load's thread holds the processing until it is told to let go.
    KLock& processing = f.Plugin().ProcessingLock();
    testsupport::ThreadActor load;
    load.Run([&] { processing.Lock(true, true, false); });
    auto changes = Vst3Ptr<render::ParameterChangeList>::Adopt(new render::ParameterChangeList);
    std::vector<int32_t> sent;
    const auto sendBlock = [&](int32_t b) {
        changes->Clear();
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t value = 1 + (b * 8 + k) % 127;
            AddPoint(*changes.Get(), KAudioPluginVST3Adapter::kMidiControllerBase + kController, k * 4, value / 127.0);
            sent.push_back(value);
        }
        EXPECT_EQ(f.Block(32, changes.Get(), nullptr), kResultOk);
    };
    int32_t b = 0;
    for (; b < 1500; ++b) sendBlock(b);
    EXPECT_TRUE(recorder.values.empty());
    load.Run([&] { processing.Unlock(true); });
    // The host goes on sending while the held MIDI comes out.
    for (int32_t i = 0; i < 40; ++i) sendBlock(b++);
    for (int32_t i = 0; i < 40; ++i) ASSERT_EQ(f.Block(32, nullptr, nullptr), kResultOk);
    f.Plugin().MIDIProcessor().RemoveChild(recorder);
    EXPECT_EQ(f.Adapter().HeldMidiLost(), 0u);
    ASSERT_EQ(recorder.values.size(), sent.size());
    EXPECT_EQ(recorder.values, sent);
}

// MIDI controller points of every block while another thread loads the state
// back to back: each value reaches the plug-in once, in order, whether its
// block ran or met the plug-in held by a load.
TEST(Vst3Process, MidiAcrossLoadsIsNeitherLostNorRepeated) {
    // A general-purpose controller: no 14-bit pair, no meaning of its own.
    static constexpr int8_t kController = 80;
    // Another one, sent by the blocks that only wait for the plug-in.
    static constexpr int8_t kProbe = 81;
    struct Recorder : KMIDIProcessorBase {
        bool ProcessMIDIController(int32_t, double, uint8_t, int8_t controller, double value) override {
            // The processor maps 1..127 onto 0..1.
            if (controller == kController) values.push_back(static_cast<int32_t>(std::lrint(value * 126.0)) + 1);
            if (controller == kProbe) ++probes;
            return true;
        }
        std::vector<int32_t> values;
        int32_t probes = 0;
    };
    AdapterFixture f(PluginShape{3, 1, 1, true, false});
    f.Start();
    Recorder recorder;
    recorder.values.reserve(4096);
    f.Plugin().MIDIProcessor().AddChild(recorder);
    auto saved = Vst3Ptr<render::MemoryStream>::Adopt(new render::MemoryStream);
    ASSERT_EQ(f.Adapter().getState(saved.Get()), kResultOk);
    std::atomic<bool> stop{false};
    std::atomic<int32_t> loads{0};
    std::thread loader([&] {
        while (!stop.load()) {
            auto stream = Vst3Ptr<render::MemoryStream>::Adopt(new render::MemoryStream(saved->Bytes()));
            if (f.Adapter().setState(stream.Get()) == kResultOk) loads.fetch_add(1);
        }
    });
    auto changes = Vst3Ptr<render::ParameterChangeList>::Adopt(new render::ParameterChangeList);
    std::vector<int32_t> sent;
    // Every so many blocks, wait until a load has finished since the last
    // wait, so that loads surely happen, and then run blocks with a probe
    // until one has had the plug-in: held MIDI plays first, so what the loads
    // held back has come out once a probe has. A finished load alone says
    // nothing of the next block: the loader starts its next load at once,
    // and where the blocks come faster than a load (short sleeps that return
    // at once) every run of blocks could fall inside one, wait after wait,
    // until more was held than the adapter keeps: a flood that the plug-in's
    // own queue, too, is allowed to lose.
    constexpr int32_t kBlocksPerLoad = 100;
    static_assert(kBlocksPerLoad < KAudioPluginVST3Adapter::kHeldMidiCapacity);
    int32_t loadsSeen = 0;
    for (int32_t b = 0; b < 2000; ++b) {
        changes->Clear();
        const int32_t value = 1 + b % 127;
        AddPoint(*changes.Get(), KAudioPluginVST3Adapter::kMidiControllerBase + kController, 0, value / 127.0);
        sent.push_back(value);
        EXPECT_EQ(f.Block(32, changes.Get(), nullptr), kResultOk);
        if (b % kBlocksPerLoad != kBlocksPerLoad - 1) continue;
        // Only a guard against hanging: each wait takes a load's time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (loads.load() == loadsSeen && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        if (loads.load() == loadsSeen) {
            ADD_FAILURE() << "no load finished after block " << b;
            break;
        }
        loadsSeen = loads.load();
        const int32_t probes = recorder.probes;
        changes->Clear();
        AddPoint(*changes.Get(), KAudioPluginVST3Adapter::kMidiControllerBase + kProbe, 0, 1.0);
        while (recorder.probes == probes && std::chrono::steady_clock::now() < deadline) {
            EXPECT_EQ(f.Block(32, changes.Get(), nullptr), kResultOk);
            std::this_thread::yield();
        }
        if (recorder.probes == probes) {
            ADD_FAILURE() << "no block had the plug-in after block " << b;
            break;
        }
    }
    stop.store(true);
    loader.join();
    // A last block for what the final load held back.
    ASSERT_EQ(f.Block(32, nullptr, nullptr), kResultOk);
    f.Plugin().MIDIProcessor().RemoveChild(recorder);
    EXPECT_EQ(recorder.values, sent);
    EXPECT_GT(loads.load(), 2);
}

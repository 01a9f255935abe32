// The MIDI a host hands over in its own records, through both adapters as a
// host calls them: the VST 2 event block given to processEvents (MIDI records
// with any fields, system-exclusive and unknown records, empty pointers, more
// events than the queue holds) and the VST 3 event list given to process
// (every event kind, any channel, pitch, offset and value, data events of any
// size or without bytes, events the list fails to give). Nothing may crash;
// every note the plug-in's MIDI processor receives has a channel of 0..15, a
// note of 0..127 (or the channel's every note), a velocity in 0..1 and an
// offset inside its block, and the queued events keep offsets still ahead.
#include "hosts/vst2/KAudioPluginVSTAdapter.h"
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "support/GainTestPlugin.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int16_t Short() { return static_cast<int16_t>(Byte() << 8 | Byte()); }
    float Float() {
        const uint32_t bits = static_cast<uint32_t>(Byte()) << 24 | static_cast<uint32_t>(Byte()) << 16 |
                              static_cast<uint32_t>(Byte()) << 8 | Byte();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    bool More() const { return at < size; }
};

// The block the plug-in is in, for the note checks.
int32_t gBlockLength = 0;

struct NoteCheck : KMIDIProcessorBase {
    void ProcessNote(KMIDINoteEvent& e) override {
        Check(e.channel >= 0 && e.channel <= 15);
        Check((e.note >= 0 && e.note <= 127) || e.note == KMIDINoteEvent::kAllNotes);
        Check(std::isfinite(e.velocity) && e.velocity >= 0.0 && e.velocity <= 1.0);
        Check(e.offset >= 0 && e.offset <= gBlockLength);
    }
};

class MidiPlugin : public testsupport::GainTestPlugin {
public:
    MidiPlugin() {
        Options().midiInput = true;
        MIDIProcessor().AddChild(check_);
    }

private:
    NoteCheck check_;
};

intptr_t Host(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::kAudioMasterVersion ? 2400 : 0;
}

void CheckQueue(KAudioPlugin& plugin) {
    const KMIDIEventQueue& queue = plugin.Frame().MIDIQueue();
    for (int32_t i = 0; i < queue.Count(); ++i) Check(queue[i].offset >= 0);
}

// A host's VST 3 event list over the decoded events; an event marked so
// is one the list fails to give.
class EventList final : public vst3::IEventList {
public:
    vst3::tresult queryInterface(const vst3::TUID, void** obj) override {
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    int32_t getEventCount() override { return static_cast<int32_t>(events.size()); }
    vst3::tresult getEvent(int32_t index, vst3::Event& e) override {
        if (index < 0 || index >= getEventCount() || fails[static_cast<size_t>(index)]) return vst3::kResultFalse;
        e = events[static_cast<size_t>(index)];
        return vst3::kResultOk;
    }
    vst3::tresult addEvent(vst3::Event&) override { return vst3::kResultFalse; }

    std::vector<vst3::Event> events;
    std::vector<bool> fails;
};

constexpr int32_t kMaxBlock = 1024;

struct Audio {
    std::vector<float> l = std::vector<float>(kMaxBlock, 0.25f), r = std::vector<float>(kMaxBlock, 0.25f);
    std::vector<float> ol = std::vector<float>(kMaxBlock), orr = std::vector<float>(kMaxBlock);
};

void Vst2Round(Reader& in, KAudioPluginVSTAdapter& adapter, int32_t n, Audio& audio) {
    // More events than the queue holds now and then.
    const uint8_t amount = in.Byte();
    const int32_t count = (amount & 0x80) != 0 ? 1100 : amount % 64;
    // Every record is as large as the host's largest, as a host's records are.
    struct Record {
        union {
            vst2::VstMidiEvent midi;
            vst2::VstMidiSysexEvent sysex;
        };
    };
    std::vector<Record> records(static_cast<size_t>(count));
    std::vector<uint8_t> sysexBytes(16, 0xF7);
    std::vector<vst2::VstEvent*> pointers;
    for (int32_t i = 0; i < count; ++i) {
        Record& r = records[static_cast<size_t>(i)];
        std::memset(&r, 0, sizeof r);
        const uint8_t kind = in.Byte();
        if (kind == 0xFF) {
            pointers.push_back(nullptr);
            continue;
        }
        if ((kind & 0x0F) == 6) {
            r.sysex.type = vst2::kVstSysExType;
            r.sysex.byteSize = static_cast<int32_t>(sizeof r.sysex);
            r.sysex.dumpBytes = static_cast<int32_t>(sysexBytes.size());
            r.sysex.sysexDump = reinterpret_cast<char*>(sysexBytes.data());
        } else {
            r.midi.type = (kind & 0x0F) < 12 ? vst2::kVstMidiType : kind & 0x0F;
            r.midi.byteSize = (kind & 0x10) != 0 ? in.Short() : static_cast<int32_t>(sizeof r.midi);
        }
        r.midi.deltaFrames = in.Short() % 3000;
        r.midi.flags = in.Byte();
        for (char& b : r.midi.midiData) b = static_cast<char>(in.Byte());
        r.midi.detune = static_cast<char>(in.Byte());
        r.midi.noteOffVelocity = static_cast<char>(in.Byte());
        pointers.push_back(reinterpret_cast<vst2::VstEvent*>(&r));
    }
    // The host's block: its count, then that many pointers.
    std::vector<intptr_t> block(2 + pointers.size());
    vst2::VstEvents* events = reinterpret_cast<vst2::VstEvents*>(block.data());
    events->numEvents = static_cast<int32_t>(pointers.size());
    if (!pointers.empty()) std::memcpy(&events->events[0], pointers.data(), pointers.size() * sizeof(void*));
    vst2::AEffect* a = adapter.GetEffect();
    Check(a->dispatcher(a, vst2::kEffProcessEvents, 0, 0, events, 0.0f) == 1);
    float* ins[2] = {audio.l.data(), audio.r.data()};
    float* outs[2] = {audio.ol.data(), audio.orr.data()};
    gBlockLength = n;
    a->processReplacing(a, ins, outs, n);
    CheckQueue(*adapter.GetPlugin());
}

void Vst3Round(Reader& in, KAudioPluginVST3Adapter& adapter, int32_t n, Audio& audio) {
    EventList list;
    const int32_t count = in.Byte() % 64;
    std::vector<std::vector<uint8_t>> data(static_cast<size_t>(count));
    static constexpr uint16_t kKinds[] = {vst3::kNoteOnEvent,
                                          vst3::kNoteOffEvent,
                                          vst3::kDataEvent,
                                          vst3::kPolyPressureEvent,
                                          vst3::kNoteExpressionValueEvent,
                                          vst3::kNoteExpressionTextEvent,
                                          vst3::kChordEvent,
                                          vst3::kScaleEvent,
                                          vst3::kLegacyMIDICCOutEvent};
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t kind = in.Byte();
        vst3::Event e;
        std::memset(&e, 0, sizeof e);
        e.type = (kind & 0x80) != 0 ? static_cast<uint16_t>(in.Short()) : kKinds[kind % 9];
        e.busIndex = kind & 0x40 ? in.Byte() : 0;
        e.sampleOffset = in.Short() % 3000;
        e.ppqPosition = in.Float();
        switch (e.type) {
        case vst3::kNoteOnEvent:
            e.noteOn.channel = in.Short();
            e.noteOn.pitch = in.Short();
            e.noteOn.velocity = in.Float();
            e.noteOn.noteId = -1;
            break;
        case vst3::kNoteOffEvent:
            e.noteOff.channel = in.Short();
            e.noteOff.pitch = in.Short();
            e.noteOff.velocity = in.Float();
            e.noteOff.noteId = -1;
            break;
        case vst3::kPolyPressureEvent:
            e.polyPressure.channel = in.Short();
            e.polyPressure.pitch = in.Short();
            e.polyPressure.pressure = in.Float();
            break;
        case vst3::kDataEvent: {
            // The host's bytes are exactly as many as it says, or none.
            std::vector<uint8_t>& bytes = data[static_cast<size_t>(i)];
            bytes.resize(in.Byte() % 9);
            for (uint8_t& b : bytes) b = in.Byte();
            e.data.size = static_cast<uint32_t>(bytes.size());
            e.data.type = vst3::kMidiSysEx;
            e.data.bytes = (kind & 0x20) != 0 ? nullptr : bytes.data();
            break;
        }
        default:
            for (int32_t k = 0; k < 8; ++k) reinterpret_cast<uint8_t*>(&e.noteOn)[k] = in.Byte();
            break;
        }
        list.events.push_back(e);
        list.fails.push_back((kind & 0x30) == 0x30);
    }
    float* ins[2] = {audio.l.data(), audio.r.data()};
    float* outs[2] = {audio.ol.data(), audio.orr.data()};
    vst3::AudioBusBuffers input{};
    input.numChannels = 2;
    input.channelBuffers32 = ins;
    vst3::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = outs;
    vst3::ProcessData block{};
    block.processMode = vst3::kRealtime;
    block.symbolicSampleSize = vst3::kSample32;
    block.numSamples = n;
    block.numInputs = 1;
    block.numOutputs = 1;
    block.inputs = &input;
    block.outputs = &output;
    block.inputEvents = &list;
    gBlockLength = n;
    Check(adapter.process(block) == vst3::kResultOk);
    CheckQueue(*adapter.GetPlugin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Audio audio;
    static KAudioPluginVSTAdapter* vst2Adapter = [] {
        auto* adapter = new KAudioPluginVSTAdapter(&Host, std::make_unique<MidiPlugin>(), 0x54657374);
        adapter->SetSampleRate(48000.0f);
        adapter->SetBlockSize(kMaxBlock);
        adapter->Resume();
        return adapter;
    }();
    static KAudioPluginVST3Adapter* vst3Adapter = [] {
        auto* adapter = new KAudioPluginVST3Adapter(std::make_unique<MidiPlugin>(), nullptr);
        adapter->initialize(nullptr);
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kMaxBlock, 48000.0};
        adapter->setupProcessing(setup);
        adapter->setActive(true);
        adapter->setProcessing(true);
        return adapter;
    }();
    Reader in{data, size};
    for (int32_t round = 0; round < 8 && in.More(); ++round) {
        const uint8_t choice = in.Byte();
        const int32_t n = 1 + ((in.Byte() << 2) | (in.Byte() & 3)) % kMaxBlock;
        if ((choice & 1) == 0) {
            Vst2Round(in, *vst2Adapter, n, audio);
        } else {
            Vst3Round(in, *vst3Adapter, n, audio);
        }
    }
    return 0;
}

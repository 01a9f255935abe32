// The adapter's block: the host's parameter points with their offsets, its
// transport, its MIDI in and out, and the plug-in's channel tables. Nothing
// here allocates or waits for a lock: both queues are taken only by trying
// and have their room from construction.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "hosts/shared/KEchoGuard.h"
#include "hosts/shared/KHostBlockHold.h"
#include "hosts/shared/KPlaybackFill.h"
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "platform/system/PlatformThreadLocal.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace vst3;

namespace {

double Clamp01(double value) { return value >= 0.0 ? std::min(value, 1.0) : 0.0; }

// A 0..1 value of the host as a 7-bit MIDI value, rounded to nearest (ties to even).
uint8_t Scale127(double value) { return static_cast<uint8_t>(std::lrint(Clamp01(value) * 127.0)); }

// The try-hold of a lock: released on leaving the scope.
class TryHold {
public:
    explicit TryHold(KCriticalSectionLock& lock) : lock_(lock), held_(lock.Lock(false)) {}
    ~TryHold() {
        if (held_) lock_.Unlock();
    }
    TryHold(const TryHold&) = delete;
    TryHold& operator=(const TryHold&) = delete;
    bool Held() const { return held_; }

private:
    KCriticalSectionLock& lock_;
    bool held_;
};

// The short MIDI message of a host event; false for kinds that have none.
bool ToMessage(const Event& e, uint8_t message[4]) {
    message[3] = 1;
    switch (e.type) {
    case kNoteOnEvent: {
        const uint8_t velocity = Scale127(e.noteOn.velocity);
        message[0] = static_cast<uint8_t>((velocity != 0 ? 0x90 : 0x80) + (e.noteOn.channel & 0x0F));
        message[1] = static_cast<uint8_t>(e.noteOn.pitch & 0x7F);
        message[2] = velocity;
        return true;
    }
    case kNoteOffEvent:
        message[0] = static_cast<uint8_t>(0x80 + (e.noteOff.channel & 0x0F));
        message[1] = static_cast<uint8_t>(e.noteOff.pitch & 0x7F);
        message[2] = Scale127(e.noteOff.velocity);
        return true;
    case kPolyPressureEvent:
        message[0] = static_cast<uint8_t>(0xA0 + (e.polyPressure.channel & 0x0F));
        message[1] = static_cast<uint8_t>(e.polyPressure.pitch & 0x7F);
        message[2] = Scale127(e.polyPressure.pressure);
        return true;
    // A data event is a block of system-exclusive bytes (the one data type
    // there is), never a short message: its first bytes read as one would
    // put a lone 0xF0 into the queue, or play the notes a block happens to
    // start with. The plug-in takes no system-exclusive data.
    case kDataEvent:
    default: return false;
    }
}

// The message of a MIDI controller parameter's value; false beyond channel
// 16, where no message fits the status byte.
bool ControllerMessage(ParamID id, double value, uint8_t message[4]) {
    const uint32_t k = id - KAudioPluginVST3Adapter::kMidiControllerBase;
    const uint32_t channel = k / KAudioPluginVST3Adapter::kControllersPerChannel;
    const uint32_t controller = k % KAudioPluginVST3Adapter::kControllersPerChannel;
    if (channel > 15) return false;
    message[0] = 0;
    message[1] = 0;
    message[2] = 0;
    message[3] = 1;
    if (controller == kAfterTouch) {
        message[0] = static_cast<uint8_t>(0xD0 + channel);
        message[1] = Scale127(value);
    } else if (controller == kPitchBend) {
        const long e = std::lrint(Clamp01(value) * 16383.0);
        message[0] = static_cast<uint8_t>(0xE0 + channel);
        message[1] = static_cast<uint8_t>(e & 0x7F);
        message[2] = static_cast<uint8_t>((e >> 7) & 0x7F);
    } else {
        message[0] = static_cast<uint8_t>(0xB0 + channel);
        message[1] = static_cast<uint8_t>(controller);
        message[2] = Scale127(value);
    }
    return true;
}

}  // namespace

void KAudioPluginVST3Adapter::HoldMidi(ProcessData& data) {
    const auto keep = [this](const uint8_t message[4]) { heldMidi_.Keep(message); };
    if (IParameterChanges* changes = data.inputParameterChanges) {
        const int32_t queues = changes->getParameterCount();
        for (int32_t q = 0; q < queues; ++q) {
            IParamValueQueue* queue = changes->getParameterData(q);
            if (queue == nullptr) continue;
            const ParamID id = queue->getParameterId();
            if (id < kMidiControllerBase || id == kProgramChangeId || id == kBypassId) continue;
            const int32_t points = queue->getPointCount();
            for (int32_t p = 0; p < points; ++p) {
                int32_t offset = 0;
                ParamValue value = 0.0;
                uint8_t message[4];
                if (queue->getPoint(p, offset, value) == kResultOk && ControllerMessage(id, value, message))
                    keep(message);
            }
        }
    }
    if (IEventList* events = data.inputEvents) {
        const int32_t n = events->getEventCount();
        for (int32_t i = 0; i < n; ++i) {
            Event e{};
            uint8_t message[4] = {};
            if (events->getEvent(i, e) == kResultOk && ToMessage(e, message)) keep(message);
        }
    }
}

void KAudioPluginVST3Adapter::PassHostBuffers(const ProcessData& data) {
    for (int32_t b = 0; b < data.numOutputs && data.outputs != nullptr; ++b) {
        const AudioBusBuffers& out = data.outputs[b];
        const AudioBusBuffers* in = b < data.numInputs && data.inputs != nullptr ? &data.inputs[b] : nullptr;
        if (out.channelBuffers32 == nullptr) continue;
        PassHostChannels(in != nullptr ? in->channelBuffers32 : nullptr, in != nullptr ? in->numChannels : 0,
                         out.channelBuffers32, out.numChannels, data.numSamples);
    }
}

namespace vst3process {
namespace {
VEXHOLT_THREAD_LOCAL bool tInsideProcess = false;

// Marks the thread for one process call, however it ends.
struct ProcessScope {
    ProcessScope() : outer(tInsideProcess) { tInsideProcess = true; }
    ~ProcessScope() { tInsideProcess = outer; }
    ProcessScope(const ProcessScope&) = delete;
    ProcessScope& operator=(const ProcessScope&) = delete;
    bool outer;
};
}  // namespace

bool InsideProcess() { return tInsideProcess; }
}  // namespace vst3process

tresult KAudioPluginVST3Adapter::process(ProcessData& data) {
    const vst3process::ProcessScope inside;
    K_GUARD_BEGIN
    const int32_t count = data.numSamples;
    KAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return kResultOk;
    // Hosts flush parameter changes with calls of no samples (while stopped,
    // before a state save): the values take effect and the controller reads
    // them from then on; nothing else of such a call has a place in time.
    const bool flush = count <= 0;
    // Everything below, the points included, runs under the block's hold.
    KHostBlockHold hold(*plugin);
    if (!hold.Held()) {
        // A set-up or load has the plug-in: its values are the load's, the
        // MIDI waits for the first block that runs, the input goes out.
        HoldMidi(data);
        if (!flush) PassHostBuffers(data);
        return kResultOk;
    }
    // What came while the plug-in was held plays first, at the block's
    // start, before this block's controller points; so much of it that the
    // plug-in's queue would overflow goes on over the next blocks, and this
    // block's MIDI waits behind it (ScheduleOrKeep).
    if (heldMidi_.Pending()) heldMidi_.Release(*plugin);
    if (const int8_t held = heldBypass_.load(std::memory_order_relaxed); held != kNoHeldBypass) {
        TryHold parameters(plugin->ParameterLock());
        if (parameters.Held()) {
            plugin->SetBypass(held == 1);
            heldBypass_.store(kNoHeldBypass, std::memory_order_relaxed);
        }
    }

    if (IParameterChanges* changes = data.inputParameterChanges) {
        const int32_t queues = changes->getParameterCount();
        for (int32_t q = 0; q < queues; ++q) {
            IParamValueQueue* queue = changes->getParameterData(q);
            if (queue == nullptr) continue;
            const int32_t points = queue->getPointCount();
            const ParamID id = queue->getParameterId();
            for (int32_t p = 0; p < points; ++p) {
                int32_t offset = 0;
                ParamValue value = 0.0;
                if (queue->getPoint(p, offset, value) != kResultOk) continue;
                if (flush) {
                    offset = 0;
                } else if (offset == count - 1) {
                    // A point on the last sample belongs at the block's end.
                    offset = count;
                }
                ApplyHostParameterChange(id, offset, value);
            }
        }
    }
    ClearPendingHostValues();
    if (flush) return kResultOk;
    FillTransport(data.processContext);

    if (IEventList* events = data.inputEvents) {
        const int32_t n = events->getEventCount();
        for (int32_t i = 0; i < n; ++i) {
            Event e{};
            uint8_t message[4] = {};
            if (events->getEvent(i, e) != kResultOk || !ToMessage(e, message)) continue;
            heldMidi_.ScheduleOrKeep(*plugin, e.sampleOffset, message);
        }
    }
    if (data.numInputs == 0 && data.numOutputs == 0) return kResultOk;

    const int32_t slots = plugin->GetChannelStride();
    const int32_t inputBuses = plugin->GetInputBusCount();
    const int32_t outputBuses = plugin->GetOutputBusCount();
    const auto need = [slots](int32_t buses) {
        return static_cast<std::size_t>(slots) * static_cast<std::size_t>(buses);
    };
    // The tables are sized by every set-up; a plug-in that outgrew them
    // without one is not handed a short table.
    if (slots <= 0 || need(inputBuses) > inputTable_.size() || need(outputBuses) > outputTable_.size())
        return kResultOk;
    const auto fill = [slots](std::vector<float*>& table, int32_t buses, const AudioBusBuffers* host,
                              int32_t hostBuses) {
        std::fill(table.begin(), table.end(), nullptr);
        if (host == nullptr) return;
        for (int32_t b = 0; b < buses && b < hostBuses; ++b) {
            float** channels = host[b].channelBuffers32;
            if (channels == nullptr) continue;
            const int32_t n = std::clamp(host[b].numChannels, 0, slots);
            for (int32_t k = 0; k < n; ++k) table[static_cast<std::size_t>(b * slots + k)] = channels[k];
        }
    };
    fill(inputTable_, inputBuses, data.inputs, data.numInputs);
    fill(outputTable_, outputBuses, data.outputs, data.numOutputs);
    ProcessAudio(inputBuses > 0 ? inputTable_.data() : nullptr, outputTable_.data(), count);

    if (data.outputEvents != nullptr) DeliverOutputEvents(*data.outputEvents);
    return kResultOk;
    K_GUARD_END("KAudioPluginVST3Adapter::process", kResultOk)
}

void KAudioPluginVST3Adapter::ApplyHostParameterChange(ParamID id, int32_t offset, double value) {
    KGuardedVoid("KAudioPluginVST3Adapter::ApplyHostParameterChange", [&] {
        KAudioPlugin& plugin = *GetPlugin();
        if (id == kProgramChangeId) {
            const double scaled = std::floor(Clamp01(value) * kProgramCount);
            const auto program = static_cast<uint8_t>(std::clamp(scaled, 0.0, kProgramCount - 1.0));
            plugin.MIDIProcessor().ProcessProgramChange(0, Transport().position, 0, program);
        } else if (id == kBypassId) {
            // A save reads the bypass under the parameter lock: it is set
            // under it, or kept for the next block that can have it.
            TryHold parameters(plugin.ParameterLock());
            if (parameters.Held()) {
                plugin.SetBypass(value > 0.5);
                heldBypass_.store(kNoHeldBypass, std::memory_order_relaxed);
            } else {
                heldBypass_.store(value > 0.5 ? 1 : 0, std::memory_order_relaxed);
            }
        } else if (id >= kMidiControllerBase) {
            uint8_t message[4];
            if (ControllerMessage(id, value, message)) heldMidi_.ScheduleOrKeep(plugin, offset, message);
        } else {
            // The host's echo of automation the plug-in is sending.
            if (KEchoGuard::IsHostEcho(plugin.AutomationSuppression())) return;
            plugin.ScheduleParameterChange(offset, static_cast<int32_t>(id), Clamp01(value));
        }
    });
}

void KAudioPluginVST3Adapter::FillTransport(const ProcessContext* context) {
    KTransportInfo& t = Transport();
    if (context == nullptr) {
        ResetPlaybackInfo(t);
        return;
    }
    // Each field stored once, as the host gives it or as the reset leaves it
    // (-1, 4/4): the reset first and the host's fields over it wrote most of
    // them twice in every block.
    const uint32_t state = context->state;
    t.samplePosition = context->projectTimeSamples;
    t.tempo = (state & kTempoValid) != 0 && context->tempo > 1.0 ? context->tempo : -1.0;
    t.position = (state & kProjectTimeMusicValid) != 0 ? context->projectTimeMusic : -1.0;
    if ((state & kTimeSigValid) != 0) {
        t.numerator = context->timeSigNumerator < 2 ? 1 : context->timeSigNumerator;
        t.denominator = context->timeSigDenominator < 2 ? 1 : context->timeSigDenominator;
    } else {
        t.numerator = 4;
        t.denominator = 4;
    }
    t.barStart = (state & kBarPositionValid) != 0 ? QuantizeBarStart(context->barPositionMusic, t.denominator) : -1.0;
    if ((state & kCycleActive) != 0 && context->cycleEndMusic - 1e-10 > context->cycleStartMusic) {
        t.loopStart = context->cycleStartMusic;
        t.loopEnd = context->cycleEndMusic;
    } else {
        t.loopStart = -1.0;
        t.loopEnd = -1.0;
    }
    t.flags = static_cast<uint8_t>((t.flags & ~kPlaybackTransportBits) |
                                   ((state & kPlaying) != 0 ? KTransportInfo::kPlaying : 0));
}

void KAudioPluginVST3Adapter::ClearPendingHostValues() {
    // Busy: the controller thread is adding a value; the list empties next block.
    TryHold hold(pendingHostValuesLock_);
    if (hold.Held()) pendingHostValues_.clear();
}

void KAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t offset, const uint8_t message[4]) {
    KGuardedVoid("KAudioPluginVST3Adapter::GenerateMIDIEvent", [&] {
        QueuedEvent q{};
        Event& e = q.event;
        e.sampleOffset = offset;
        const uint8_t s = message[0];
        const int16_t channel = static_cast<int16_t>(s & 0x0F);
        switch (s >> 4) {
        case 0x8:
            e.type = kNoteOffEvent;
            e.noteOff.channel = channel;
            e.noteOff.pitch = message[1];
            e.noteOff.velocity = static_cast<float>(message[2]) / 127.0f;
            e.noteOff.noteId = -1;
            break;
        case 0x9:
            e.type = kNoteOnEvent;
            e.noteOn.channel = channel;
            e.noteOn.pitch = message[1];
            e.noteOn.velocity = static_cast<float>(message[2]) / 127.0f;
            e.noteOn.noteId = -1;
            break;
        case 0xB:
            e.type = kLegacyMIDICCOutEvent;
            e.midiCCOut.controlNumber = message[1];
            e.midiCCOut.channel = static_cast<int8_t>(channel);
            e.midiCCOut.value = static_cast<int8_t>(message[2] & 0x7F);
            e.midiCCOut.value2 = static_cast<int8_t>(message[3] & 0x7F);
            break;
        case 0xE:
            e.type = kLegacyMIDICCOutEvent;
            e.midiCCOut.controlNumber = kCtrlPitchBend;
            e.midiCCOut.channel = static_cast<int8_t>(channel);
            e.midiCCOut.value = static_cast<int8_t>(message[1] & 0x7F);
            e.midiCCOut.value2 = static_cast<int8_t>(message[2] & 0x7F);
            break;
        default:
            e.type = kDataEvent;
            e.data.size = 4;
            e.data.type = kMidiSysEx;
            for (int i = 0; i < 4; ++i) q.bytes[i] = message[i];
            break;
        }
        TryHold hold(outputEventsLock_);
        if (!hold.Held() || outputEvents_.size() >= static_cast<std::size_t>(kOutputEventCapacity)) return;
        outputEvents_.push_back(q);
    });
}

void KAudioPluginVST3Adapter::DeliverOutputEvents(IEventList& list) {
    TryHold hold(outputEventsLock_);
    if (!hold.Held()) return;
    for (QueuedEvent& q : outputEvents_) {
        Event e = q.event;
        // The bytes stay with the queue until the host has taken the event.
        if (e.type == kDataEvent) e.data.bytes = q.bytes;
        list.addEvent(e);
    }
    outputEvents_.clear();
}

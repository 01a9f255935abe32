// The VST 2 adapter's audio road: processReplacing with the offline state,
// the host's transport, the MIDI queued since the last block, the channel
// tables and the MIDI the plug-in produced; processEvents; outgoing MIDI.
#include "core/errors/KGuard.h"
#include "hosts/shared/KHostBlockHold.h"
#include "hosts/vst2/KAudioPluginVSTAdapter.h"
#include "hosts/vst2/KVst2ChannelMap.h"
#include "hosts/vst2/KVst2Transport.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/frame/KBlockFrame.h"
#include "plugin/host/KInterfaceBlock.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace {
// The type and byteSize fields, which byteSize does not count.
constexpr int64_t kEventHeadBytes = 2 * sizeof(int32_t);
// Where a MIDI record's three message bytes end.
constexpr int64_t kMidiMessageEnd = offsetof(vst2::VstMidiEvent, midiData) + 3;
}  // namespace

static_assert(offsetof(vst2::VstEvents, numEvents) == 0 && offsetof(vst2::VstEvents, events) == 16,
              "the outgoing block begins like the host's event block");

void KAudioPluginVSTAdapter::Process(float** inputs, float** outputs, int32_t frames) {
    ProcessReplacing(inputs, outputs, frames);
}

void KAudioPluginVSTAdapter::ProcessReplacing(float** inputs, float** outputs, int32_t frames) {
    if (outputs == nullptr || frames <= 0) return;
    K_GUARD_BEGIN
    KAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    KHostBlockHold hold(*plugin);
    if (!hold.Held()) {
        // The MIDI stays queued and the parked values stay parked, for the
        // first block that runs.
        PassHostChannels(inputs, hostInputTotal_, outputs, hostOutputTotal_, frames);
        return;
    }
    ApplyParkedValues();
    const bool offline = IsOfflineLevel();
    // The host's level changes with its rendering mode, hardly ever: the
    // set-up a change asks for is called for only then.
    if (offline != plugin->IsOffline()) SetOfflineAndApply(offline);
    FillPlaybackInfo(Transport(), GetTimeInfo(kVst2TimeInfoRequest), offline);

    // Events move out whole; a busy queue (the host appending right now)
    // keeps them for the next block rather than making this thread wait.
    // Most blocks have none, and ask only that.
    if (takenMidiNext_ < takenMidi_.size() || incoming_.HasPending()) ScheduleIncomingMidi(*plugin);

    // The plug-in's bus tables, our own, so that nothing the interface does
    // to them reaches the host's arrays.
    const int32_t stride = plugin->GetChannelStride();
    const int32_t channels = plugin->GetHostChannelCount();
    const int32_t inputSlots = plugin->GetInputBusCount() * stride;
    const int32_t outputSlots = plugin->GetOutputBusCount() * stride;
    if (stride <= 0 || channels > stride || inputSlots > kMaxChannelSlots || outputSlots > kMaxChannelSlots) return;
    std::array<float*, kMaxChannelSlots> in;
    std::array<float*, kMaxChannelSlots> out;
    float** const inTable = inputSlots > 0 ? in.data() : nullptr;
    // The usual layout: every bus has its stride of the host's channels,
    // all of them there. The map takes each slot as it is and the conform
    // keeps the tables as they are, so the tables are the host's first slots.
    if (channels == stride && inputSlots <= hostInputTotal_ && outputSlots <= hostOutputTotal_ &&
        (inputs != nullptr || inputSlots == 0)) {
        if (inputSlots > 0) KBlockFrame::CopyChannelTable(in.data(), inputs, inputSlots);
        KBlockFrame::CopyChannelTable(out.data(), outputs, outputSlots);
        if (ConformKeeps(inTable, out.data(),
                         ConformLayout{stride, channels, plugin->GetInputBusCount(), plugin->GetOutputBusCount()})) {
            ProcessConformedAudioInLine(inTable, out.data(), frames);
            SendOutgoingMidi();
            return;
        }
    }
    MapHostChannels(inputs, hostInputTotal_, plugin->GetInputBusCount(), channels, stride, in.data());
    MapHostChannels(outputs, hostOutputTotal_, plugin->GetOutputBusCount(), channels, stride, out.data());
    ProcessAudio(inTable, out.data(), frames);
    SendOutgoingMidi();
    K_GUARD_END_VOID("KAudioPluginVSTAdapter::processReplacing")
}

void KAudioPluginVSTAdapter::SendMidiEvents(std::span<const vst2::VstMidiEvent> events) {
    OutgoingEvents& block = OutgoingBlock();
    block.numEvents = static_cast<int32_t>(events.size());
    block.reserved = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // The host reads the records through the generic event head.
        block.events[i] = reinterpret_cast<vst2::VstEvent*>(const_cast<vst2::VstMidiEvent*>(&events[i]));
    }
    CallHost(vst2::kAudioMasterProcessEvents, 0, 0, &block);
}

// What a long hold gathered goes on over the next blocks, so that the
// plug-in's queue never overflows; nothing newer is taken before it.
void KAudioPluginVSTAdapter::ScheduleIncomingMidi(KAudioPlugin& plugin) {
    if (takenMidiNext_ >= takenMidi_.size()) {
        takenMidi_ = incoming_.Take(false);
        takenMidiNext_ = 0;
    }
    const std::size_t midiEnd = std::min(takenMidi_.size(), takenMidiNext_ + kIncomingMidiPerBlock);
    for (; takenMidiNext_ < midiEnd; ++takenMidiNext_) {
        const vst2::VstMidiEvent& event = takenMidi_[takenMidiNext_];
        const uint8_t bytes[4] = {static_cast<uint8_t>(event.midiData[0]), static_cast<uint8_t>(event.midiData[1]),
                                  static_cast<uint8_t>(event.midiData[2]), static_cast<uint8_t>(event.midiData[3])};
        plugin.ScheduleMIDIEvent(event.deltaFrames, bytes);
    }
}

int32_t KAudioPluginVSTAdapter::ProcessEvents(vst2::VstEvents* events) {
    KGuardedVoid("KAudioPluginVSTAdapter::processEvents", [&] {
        if (events == nullptr || events->numEvents <= 0) return;
        // The block is as long as the host made it, whatever its declaration says.
        vst2::VstEvent* const* list = &events->events[0];
        for (int32_t i = 0; i < events->numEvents; ++i) {
            const vst2::VstEvent* event = list[i];
            // Only MIDI records are read (a system-exclusive record, of its
            // own layout and size, is dropped by its type alone).
            if (event == nullptr || event->type != vst2::kVstMidiType) continue;
            // A record is its two head fields and byteSize bytes more: no
            // byte past that is read. Hosts count the full MIDI record as
            // 24 or as 32; one too short to hold the three message bytes
            // carries no message.
            const int64_t size = kEventHeadBytes + static_cast<int64_t>(event->byteSize);
            if (size < kMidiMessageEnd) continue;
            vst2::VstMidiEvent midi{};
            std::memcpy(&midi, event, static_cast<std::size_t>(std::min<int64_t>(size, sizeof midi)));
            incoming_.Append(midi, true);
        }
    });
    return 1;
}

void KAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t event[4]) {
    vst2::VstMidiEvent midi{};
    midi.type = vst2::kVstMidiType;
    midi.byteSize = static_cast<int32_t>(sizeof(vst2::VstMidiEvent));
    midi.deltaFrames = offset;
    for (int i = 0; i < 4; ++i) midi.midiData[i] = static_cast<char>(event[i]);
    // Only the audio thread sends and takes: the lock is never busy here.
    outgoing_.Append(midi, false);
}

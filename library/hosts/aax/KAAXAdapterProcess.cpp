// The AAX adapter's audio road: the exported process callback, one block of
// one instance (transport, incoming MIDI, channel tables of our own built
// from the host's arrays, the plug-in's block, outgoing MIDI), the field
// reset that puts the adapter's address into its context, and the queue of
// MIDI the plug-in produces.
#include "core/errors/KGuard.h"
#include "hosts/aax/KAaxChannelTables.h"
#include "hosts/aax/KAudioPluginAAXAdapter.h"
#include "hosts/shared/KHostBlockHold.h"
#include "hosts/shared/KPlaybackFill.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {
constexpr double kTicksPerQuarter = 960000.0;

template <class T>
T* Field(void* const* context, int32_t index) {
    return static_cast<T*>(context[index]);
}
}  // namespace

AAX_Result KAudioPluginAAXAdapter::ResetFieldData(int32_t field, void* data, uint32_t size) {
    if (field != kFieldPrivate || data == nullptr) return AAX_SUCCESS;
    std::memset(data, 0, size);
    if (size >= sizeof(KAudioPluginAAXAdapter*)) {
        KAudioPluginAAXAdapter* self = this;
        std::memcpy(data, &self, sizeof self);
    }
    return AAX_SUCCESS;
}

void KAudioPluginAAXAdapter::KAAXProcessCallback(void* const* first, void* const* last) {
    K_GUARD_BEGIN
    if (first == nullptr || last == nullptr) return;
    for (void* const* at = first; at < last; ++at) {
        void* const* context = static_cast<void* const*>(*at);
        if (context == nullptr || context[kFieldPrivate] == nullptr) continue;
        KAudioPluginAAXAdapter* adapter = nullptr;
        std::memcpy(&adapter, context[kFieldPrivate], sizeof adapter);
        if (adapter != nullptr) adapter->Process(context);
    }
    K_GUARD_END_VOID("KAudioPluginAAXAdapter::KAAXProcessCallback")
}

void KAudioPluginAAXAdapter::Process(void* const* context) {
    K_GUARD_BEGIN
    KAudioPlugin* plugin = GetPlugin();
    const int32_t* length = Field<const int32_t>(context, kFieldBlockLength);
    if (plugin == nullptr || length == nullptr || *length < 0) return;
    const int32_t n = *length;
    // Everything below, the transport and the MIDI included, runs under the
    // block's hold, so that a load or set-up on the host's main thread never
    // meets a half-taken block.
    KHostBlockHold hold(*plugin);
    // The block's MIDI packets, none when the plug-in takes none.
    const AAX_CMidiStream* stream = nullptr;
    if (plugin->Options().midiInput) {
        if (auto* node = Field<AAX_IMIDINode>(context, kFieldMidiInput)) stream = node->GetNodeBuffer();
        if (stream != nullptr && stream->mBuffer == nullptr) stream = nullptr;
    }
    if (!hold.Held()) {
        // A set-up or load has the plug-in: the input goes out as it came,
        // the MIDI waits for the blocks that run.
        if (stream != nullptr) {
            for (uint32_t i = 0; i < stream->mBufferSize; ++i) heldMidi_.Keep(stream->mBuffer[i].mData);
        }
        PassHostChannels(Field<float* const>(context, kFieldInputs), std::max(inputChannels_, 0),
                         Field<float* const>(context, kFieldOutputs), std::max(outputChannels_, 0), n);
        return;
    }
    GetPlaybackInfo();

    // What came while the plug-in was held plays first.
    if (heldMidi_.Pending()) heldMidi_.Release(*plugin);
    if (stream != nullptr) {
        for (uint32_t i = 0; i < stream->mBufferSize; ++i) {
            const AAX_CMidiPacket& packet = stream->mBuffer[i];
            heldMidi_.ScheduleOrKeep(*plugin, static_cast<int32_t>(std::min<uint32_t>(packet.mTimestamp, INT32_MAX)),
                                     packet.mData);
        }
    }

    // Tables of our own, filled only with pointers the host's arrays hold.
    const int32_t stride = plugin->GetChannelStride();
    const int32_t inputBuses = std::min(plugin->GetInputBusCount(), 2);
    const int32_t outputBuses = plugin->GetOutputBusCount();
    if (stride <= 0 || inputBuses * stride > kMaxChannelSlots || outputBuses * stride > kMaxChannelSlots) return;
    std::array<float*, kMaxChannelSlots> in;
    std::array<float*, kMaxChannelSlots> out;
    MapAaxInputs(Field<float* const>(context, kFieldInputs), Field<const int32_t>(context, kFieldSideChainIndex),
                 inputChannels_, inputBuses, stride, in.data());
    MapAaxOutputs(Field<float* const>(context, kFieldOutputs), std::max(outputChannels_, 0), outputBuses, stride,
                  out.data());
    ProcessAudio(inputBuses > 0 ? in.data() : nullptr, out.data(), n);

    if (plugin->Options().midiOutput) midiOut_.Flush(Field<AAX_IMIDINode>(context, kFieldMidiOutput));
    K_GUARD_END_VOID("KAudioPluginAAXAdapter::Process")
}

void KAudioPluginAAXAdapter::GetPlaybackInfo() {
    KGuardedVoid("KAudioPluginAAXAdapter::GetPlaybackInfo", [&] {
        KTransportInfo& info = KAudioPluginInterface::Transport();
        ResetPlaybackInfo(info);
        AAX_ITransport* transport = HostTransport();
        if (transport == nullptr) return;
        int64_t sample = -1;
        if (transport->GetCurrentNativeSampleLocation(&sample) == AAX_SUCCESS) info.samplePosition = sample;
        double tempo = -1.0;
        if (transport->GetCurrentTempo(&tempo) == AAX_SUCCESS) info.tempo = tempo;
        int64_t ticks = 0;
        transport->GetCurrentTickPosition(&ticks);
        info.position = static_cast<double>(ticks) * (1.0 / kTicksPerQuarter);
        int32_t numerator = 4;
        int32_t denominator = 4;
        transport->GetCurrentMeter(&numerator, &denominator);
        if (numerator < 1 || denominator < 1) numerator = denominator = 4;
        info.numerator = numerator;
        info.denominator = denominator;
        // Truncating division: the bar start keeps the sign of the position.
        const double truncated = std::trunc(info.position);
        const int64_t p = std::fabs(truncated) < 9.0e18 ? static_cast<int64_t>(truncated) : 0;
        info.barStart = static_cast<double>(p - p % numerator);
        bool looping = false;
        int64_t loopStart = 0;
        int64_t loopEnd = 0;
        transport->GetCurrentLoopPosition(&looping, &loopStart, &loopEnd);
        if (looping) {
            info.loopStart = static_cast<double>(loopStart) * (1.0 / kTicksPerQuarter);
            info.loopEnd = static_cast<double>(loopEnd) * (1.0 / kTicksPerQuarter);
        }
        bool playing = false;
        transport->IsTransportPlaying(&playing);
        if (playing) info.flags |= KTransportInfo::kPlaying;
    });
}

void KAudioPluginAAXAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t event[4]) {
    if (event != nullptr) midiOut_.Append(offset, event);
}

// The adapter's buses: audio buses from the plug-in's bus counts and names,
// the MIDI buses, the host's bus queries and speaker arrangements.
#include "core/errors/KGuard.h"
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "hosts/vst3/sdk/KVst3Text.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>
#include <limits>

using namespace vst3;

void KAudioPluginVST3Adapter::RemoveAudioBuses() {
    buses_.audioInputs.clear();
    buses_.audioOutputs.clear();
}

void KAudioPluginVST3Adapter::CreateAudioBuses() {
    RemoveAudioBuses();
    KAudioPlugin& plugin = *GetPlugin();
    for (int32_t i = 0; i < plugin.GetInputBusCount(); ++i) {
        KVst3Bus bus;
        bus.name = plugin.GetInputBusName(i);
        // The second input is the side chain.
        bus.busType = i == 1 ? kAux : kMain;
        bus.flags = kDefaultActive;
        bus.arrangement = inputArrangement_;
        buses_.audioInputs.push_back(bus);
    }
    for (int32_t i = 0; i < plugin.GetOutputBusCount(); ++i) {
        KVst3Bus bus;
        bus.name = plugin.GetOutputBusName(i);
        bus.busType = kMain;
        bus.flags = kDefaultActive;
        bus.arrangement = outputArrangement_;
        buses_.audioOutputs.push_back(bus);
    }
}

void KAudioPluginVST3Adapter::AddEventBus(std::vector<KVst3Bus>& list, const char* name) {
    KVst3Bus bus;
    bus.name = KString::FromLatin1(name);
    bus.busType = kMain;
    bus.flags = kDefaultActive;
    bus.eventChannels = 16;
    list.push_back(bus);
}

bool KAudioPluginVST3Adapter::PluginHasInputs() const { return GetPlugin()->GetInputBusCount() > 0; }

int32_t KAudioPluginVST3Adapter::getBusCount(MediaType type, BusDirection dir) {
    const std::vector<KVst3Bus>* list = buses_.List(type, dir);
    return list == nullptr ? 0 : static_cast<int32_t>(list->size());
}

tresult KAudioPluginVST3Adapter::getBusInfo(MediaType type, BusDirection dir, int32_t index, BusInfo& bus) {
    const std::vector<KVst3Bus>* list = buses_.List(type, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32_t>(list->size())) return kResultFalse;
    const KVst3Bus& b = (*list)[static_cast<std::size_t>(index)];
    bus.mediaType = type;
    bus.direction = dir;
    bus.channelCount = type == kAudio ? ChannelCount(b.arrangement) : b.eventChannels;
    vst3text::CopyTo(bus.name, b.name);
    bus.busType = b.busType;
    bus.flags = b.flags;
    return kResultOk;
}

tresult KAudioPluginVST3Adapter::activateBus(MediaType type, BusDirection dir, int32_t index, TBool state) {
    std::vector<KVst3Bus>* list = buses_.List(type, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32_t>(list->size())) return kResultFalse;
    (*list)[static_cast<std::size_t>(index)].active = state != 0;
    return kResultOk;
}

tresult KAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                                    SpeakerArrangement* outputs, int32_t numOuts) {
    // A side without its array counts as not proposed: it keeps what it has.
    if (inputs == nullptr || numIns < 0) numIns = 0;
    if (outputs == nullptr || numOuts < 0) numOuts = 0;
    const auto range = [](const SpeakerArrangement* list, int32_t count, int32_t& largest, int32_t& smallest) {
        largest = 0;
        smallest = std::numeric_limits<int32_t>::max();
        for (int32_t i = 0; i < count; ++i) {
            largest = std::max(largest, ChannelCount(list[i]));
            smallest = std::min(smallest, ChannelCount(list[i]));
        }
    };
    int32_t largestIn = 0, smallestIn = 0, largestOut = 0, smallestOut = 0;
    range(inputs, numIns, largestIn, smallestIn);
    range(outputs, numOuts, largestOut, smallestOut);
    KAudioPlugin& plugin = *GetPlugin();
    const int32_t most = plugin.Options().maxChannels;
    if (largestIn > most || (plugin.GetInputBusCount() > 0 && smallestIn == 0) || largestOut > most || smallestOut == 0)
        return kResultFalse;
    return KGuarded("KAudioPluginVST3Adapter::setBusArrangements", kResultFalse, [&] {
        if (numIns > 0) inputArrangement_ = inputs[0];
        if (numOuts > 0) outputArrangement_ = outputs[0];
        CreateAudioBuses();
        SetChannelCounts(numIns > 0 ? largestIn : GetHostInputChannels(),
                         numOuts > 0 ? largestOut : GetHostOutputChannels());
        for (int32_t i = 0; i < numIns && i < static_cast<int32_t>(buses_.audioInputs.size()); ++i)
            buses_.audioInputs[static_cast<std::size_t>(i)].arrangement = inputs[i];
        for (int32_t i = 0; i < numOuts && i < static_cast<int32_t>(buses_.audioOutputs.size()); ++i)
            buses_.audioOutputs[static_cast<std::size_t>(i)].arrangement = outputs[i];
        return kResultOk;
    });
}

tresult KAudioPluginVST3Adapter::getBusArrangement(BusDirection dir, int32_t index, SpeakerArrangement& arr) {
    const std::vector<KVst3Bus>& list = dir == kInput ? buses_.audioInputs : buses_.audioOutputs;
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return kResultFalse;
    arr = list[static_cast<std::size_t>(index)].arrangement;
    return kResultOk;
}

tresult KAudioPluginVST3Adapter::canProcessSampleSize(int32_t symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

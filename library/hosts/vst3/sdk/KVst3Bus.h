#pragma once
// One bus of a VST 3 component as the host sees it: an audio bus carries a
// speaker arrangement, an event bus a MIDI channel count. Both keep the
// host's activation, which processing does not consult.
#include "core/text/strings/KString.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Speakers.h"

#include <cstdint>
#include <vector>

struct KVst3Bus {
    KString name;
    vst3::BusType busType = vst3::kMain;
    uint32_t flags = 0;
    vst3::SpeakerArrangement arrangement = vst3::kSpeakerArrEmpty;  // audio buses
    int32_t eventChannels = 0;                                      // event buses
    bool active = false;
};

// The four lists of a component, by media type and direction.
struct KVst3BusLists {
    std::vector<KVst3Bus> audioInputs;
    std::vector<KVst3Bus> audioOutputs;
    std::vector<KVst3Bus> eventInputs;
    std::vector<KVst3Bus> eventOutputs;

    // nullptr for another media type or direction.
    std::vector<KVst3Bus>* List(vst3::MediaType type, vst3::BusDirection dir) {
        if (type == vst3::kAudio)
            return dir == vst3::kInput ? &audioInputs : dir == vst3::kOutput ? &audioOutputs : nullptr;
        if (type == vst3::kEvent)
            return dir == vst3::kInput ? &eventInputs : dir == vst3::kOutput ? &eventOutputs : nullptr;
        return nullptr;
    }
};

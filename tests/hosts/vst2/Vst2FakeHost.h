#pragma once
// A VST 2 host in a test: its callback answers the version, the product
// string, the process level and the time record it is told to, records every
// opcode, the automated values and the MIDI the effect sends, and may echo
// an automated value back into the effect from inside the callback. The
// test program's CreateProductPlugin builds the plug-in the fixture asks for.
#include "hosts/vst2/KAudioPluginVSTAdapter.h"
#include "hosts/vst2/KVst2Entry.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "support/CompressorTestPlugin.h"
#include "support/HostParameterPlugin.h"

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vst2test {

struct SentMidi {
    int32_t offset;
    std::array<uint8_t, 4> bytes;
};

struct FakeHost {
    intptr_t version = 2400;
    std::string product = "Test host";
    int32_t processLevel = vst2::kVstProcessLevelRealtime;
    bool giveTime = true;
    vst2::VstTimeInfo time{};
    std::vector<int32_t> opcodes;
    std::vector<std::pair<int32_t, float>> automated;
    std::vector<SentMidi> midi;
    // The editor's window size requests, and the host's answer to them.
    std::vector<std::pair<int32_t, int32_t>> sizeRequests;
    intptr_t sizeAnswer = 0;
    // Runs inside the automate callback, as a host that answers at once.
    std::function<void(vst2::AEffect*, int32_t, float)> onAutomate;

    int32_t Count(int32_t opcode) const {
        int32_t n = 0;
        for (int32_t o : opcodes) n += o == opcode ? 1 : 0;
        return n;
    }
};

// The host the callback answers for (one per test).
inline FakeHost* gHost = nullptr;

inline intptr_t Callback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    FakeHost& h = *gHost;
    h.opcodes.push_back(opcode);
    switch (opcode) {
    case vst2::kAudioMasterVersion: return h.version;
    case vst2::kAudioMasterGetProductString: std::strncpy(static_cast<char*>(ptr), h.product.c_str(), 255); return 1;
    case vst2::kAudioMasterGetCurrentProcessLevel: return h.processLevel;
    case vst2::kAudioMasterGetTime: return h.giveTime ? reinterpret_cast<intptr_t>(&h.time) : 0;
    case vst2::kAudioMasterAutomate:
        h.automated.emplace_back(index, opt);
        if (h.onAutomate) h.onAutomate(effect, index, opt);
        return 0;
    case vst2::kAudioMasterSizeWindow:
        h.sizeRequests.emplace_back(index, static_cast<int32_t>(value));
        return h.sizeAnswer;
    case vst2::kAudioMasterProcessEvents: {
        const auto* events = static_cast<const vst2::VstEvents*>(ptr);
        for (int32_t i = 0; i < events->numEvents; ++i) {
            const auto* e = reinterpret_cast<const vst2::VstMidiEvent*>(events->events[i]);
            SentMidi m{e->deltaFrames, {}};
            for (int b = 0; b < 4; ++b) m.bytes[static_cast<std::size_t>(b)] = static_cast<uint8_t>(e->midiData[b]);
            h.midi.push_back(m);
        }
        return 1;
    }
    default: return 0;
    }
}

// What the test program's factory builds next.
enum class Product { Compressor, Parameters, Throws };
inline Product gProduct = Product::Compressor;
inline int32_t gProductsMade = 0;
// The names of the parameter plug-in's rows.
inline std::vector<std::string> gParameterNames = {"A", "B", "C", "D"};
// The parameter plug-in's info text (what the program name is made from)
// and, when not empty, its name.
inline std::string gInfoText;
inline std::string gPluginName;
// Key names the test product gives (none when empty), by key number.
inline std::map<int32_t, std::string> gKeyNames;

inline vst2::EffectBase* Create(int32_t uniqueId = vst2::FourCharCode('T', 'e', 's', 't')) {
    return static_cast<vst2::EffectBase*>(KVST2DispatchCreateInstance("Test", "Dynamics", uniqueId, &Callback));
}

inline KAudioPluginVSTAdapter* AsAdapter(vst2::EffectBase* effect) {
    return dynamic_cast<KAudioPluginVSTAdapter*>(effect);
}

// Closes an effect the way a host does.
inline void Close(vst2::EffectBase* effect) {
    if (effect != nullptr) effect->GetEffect()->dispatcher(effect->GetEffect(), vst2::kEffClose, 0, 0, nullptr, 0.0f);
}

struct EffectCloser {
    void operator()(vst2::EffectBase* effect) const { Close(effect); }
};
using EffectPtr = std::unique_ptr<vst2::EffectBase, EffectCloser>;

}  // namespace vst2test

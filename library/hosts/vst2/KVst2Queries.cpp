// The VST 2 adapter's answers to the host's queries: names, vendor and
// version, capabilities, pin labels, the speaker layout the host imposes and
// key names. Every text is cut to the buffer the host provides.
#include "core/errors/KGuard.h"
#include "hosts/shared/KHostText.h"
#include "hosts/shared/KShorten.h"
#include "hosts/vst2/KAudioPluginVSTAdapter.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>
#include <cstring>

namespace {

const KString kVendor("Tarnwick");

bool Is(const char* text, const char* word) { return std::strcmp(text, word) == 0; }

bool IsAnyOf(const char* text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return Is(text, w); });
}

}  // namespace

bool KAudioPluginVSTAdapter::GetEffectName(char* text, int32_t size) {
    return KGuarded("KAudioPluginVSTAdapter::getEffectName", false, [&] {
        WriteHostText(GetPlugin()->GetName(), text, size);
        return true;
    });
}

bool KAudioPluginVSTAdapter::GetVendorString(char* text, int32_t size) {
    return KGuarded("KAudioPluginVSTAdapter::getVendorString", false, [&] {
        WriteHostText(kVendor, text, size);
        return true;
    });
}

bool KAudioPluginVSTAdapter::GetProductString(char* text, int32_t size) {
    return KGuarded("KAudioPluginVSTAdapter::getProductString", false, [&] {
        WriteHostText(GetPlugin()->GetName(), text, size);
        return true;
    });
}

int32_t KAudioPluginVSTAdapter::CanDo(const char* text) {
    if (text == nullptr) return 0;
    const KPluginOptions& options = GetPlugin()->Options();
    if (IsAnyOf(text, {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents", "receiveVstMidiEvent"})) {
        return options.midiInput ? 1 : -1;
    }
    if (IsAnyOf(text, {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"})) {
        return options.midiOutput ? 1 : -1;
    }
    if (IsAnyOf(text, {"midiProgramNames", "plugAsChannelInsert", "canMono", "plugAsSend", "receiveVstTimeInfo"})) {
        return 1;
    }
    if (Is(text, "bypass")) return -1;
    return 0;
}

bool KAudioPluginVSTAdapter::PinProperties(int32_t index, vst2::VstPinProperties* pin, bool inputs) {
    const std::vector<KString>& names = inputs ? inputNames_ : outputNames_;
    if (pin == nullptr || index < 0 || index >= static_cast<int32_t>(names.size())) return false;
    WriteHostText(names[static_cast<std::size_t>(index)], pin->label, static_cast<int32_t>(sizeof pin->label));
    switch (channelsPerBus_) {
    case 1:
        pin->flags = vst2::kVstPinIsActive;
        pin->arrangementType = vst2::kSpeakerArrMono;
        break;
    case 2:
        pin->flags = vst2::kVstPinIsActive | vst2::kVstPinIsStereo;
        pin->arrangementType = vst2::kSpeakerArrStereo;
        break;
    case 8:
        pin->flags = vst2::kVstPinIsActive | vst2::kVstPinUseSpeaker;
        pin->arrangementType = vst2::kSpeakerArr80Music;
        break;
    default:
        pin->flags = vst2::kVstPinIsActive | vst2::kVstPinUseSpeaker;
        pin->arrangementType = vst2::kSpeakerArrUserDefined;
        break;
    }
    return true;
}

bool KAudioPluginVSTAdapter::GetInputProperties(int32_t index, vst2::VstPinProperties* pin) {
    return KGuarded("KAudioPluginVSTAdapter::getInputProperties", false,
                    [&] { return PinProperties(index, pin, true); });
}

bool KAudioPluginVSTAdapter::GetOutputProperties(int32_t index, vst2::VstPinProperties* pin) {
    return KGuarded("KAudioPluginVSTAdapter::getOutputProperties", false,
                    [&] { return PinProperties(index, pin, false); });
}

bool KAudioPluginVSTAdapter::SetSpeakerArrangement(vst2::VstSpeakerArrangement* input,
                                                   vst2::VstSpeakerArrangement* output) {
    return KGuarded("KAudioPluginVSTAdapter::setSpeakerArrangement", false, [&] {
        KAudioPlugin& p = *GetPlugin();
        const int32_t inputBuses = p.GetInputBusCount();
        const int32_t outputBuses = p.GetOutputBusCount();
        const int32_t n = channelsPerBus_;
        if (input != nullptr && (input->numChannels > n * inputBuses || input->numChannels < 0)) return false;
        if (output != nullptr && (output->numChannels > n * outputBuses || output->numChannels < 0)) return false;
        // A side the host leaves out keeps what it had.
        int32_t inputChannels = GetHostInputChannels();
        int32_t outputChannels = GetHostOutputChannels();
        if (input != nullptr) {
            hostInputTotal_ = inputBuses > 0 ? input->numChannels : 0;
            inputChannels = inputBuses > 0 ? std::min(hostInputTotal_, n) : 0;
        }
        if (output != nullptr) {
            hostOutputTotal_ = output->numChannels;
            outputChannels = std::max(std::min(hostOutputTotal_, n), 1);
        }
        layoutMatches_ = hostInputTotal_ == n * inputBuses && hostOutputTotal_ == n * outputBuses;
        SetChannelCounts(inputChannels, outputChannels);
        return true;
    });
}

int32_t KAudioPluginVSTAdapter::GetMidiKeyName(int32_t channel, vst2::MidiKeyName* key) {
    return KGuarded("KAudioPluginVSTAdapter::getMidiKeyName", 0, [&] {
        KAudioPlugin* plugin = GetPlugin();
        if (plugin == nullptr || key == nullptr) return 0;
        KString name;
        if (!plugin->GetMIDIKeyName(channel, key->thisKeyNumber, name)) return 0;
        WriteHostText(Shorten(name, kMidiKeyNameLength), key->keyName, static_cast<int32_t>(sizeof key->keyName));
        return 1;
    });
}

bool KAudioPluginVSTAdapter::CanParameterBeAutomated(int32_t index) {
    return KGuarded("KAudioPluginVSTAdapter::canBeAutomated", false, [&] { return reader_->IsActive(index); });
}

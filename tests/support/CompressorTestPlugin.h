#pragma once
// A small stereo compressor standing in for a product behind the host
// adapters: "Threshold" (-60..0 dB), "Ratio" (1..20) and "Output gain"
// (-24..24 dB), public and stored with the state; a peak follower linked
// over the channels (attack 5 ms, release 80 ms) drives a hard-knee gain
// computer. It accepts MIDI (and counts note-ons) so that the adapters' MIDI
// roads have a receiver. Nothing on its block road allocates.
#include "NoteOnCounter.h"
#include "core/math/KDecibels.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace testsupport {

class CompressorTestPlugin : public KAudioPlugin {
public:
    using Value = KParameterDoubleOf<KValueDouble>;

    CompressorTestPlugin() : KAudioPlugin(Construction()) {
        SetClassName(KString("TestCompressor"), KString("Dynamics"));
        Options().midiInput = true;
        Options().maxChannels = 2;
        threshold_.Define(this, KString("Threshold"), KString("Threshold"), KString());
        ratio_.Define(this, KString("Ratio"), KString("Ratio"), KString());
        gain_.Define(this, KString("Output gain"), KString("Gain"), KString());
        for (KParameter* p : {static_cast<KParameter*>(&threshold_), static_cast<KParameter*>(&ratio_),
                              static_cast<KParameter*>(&gain_)}) {
            p->SetFlagA(KParameterBase::kPublic, true);
        }
        MIDIProcessor().AddChild(notes_);
    }

    void ResetState() override {
        KAudioPlugin::ResetState();
        envelope_ = 0.0;
    }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        const double rate = GetProcessingRate() > 0.0 ? GetProcessingRate() : 48000.0;
        const double attack = 1.0 - std::exp(-1.0 / (0.005 * rate));
        const double release = 1.0 - std::exp(-1.0 / (0.080 * rate));
        const double threshold = threshold_.GetProcessingValue();
        const double slope = 1.0 - 1.0 / std::max(ratio_.GetProcessingValue(), 1.0);
        const double makeup = std::exp(gain_.GetProcessingValue() * kDbToLinear);
        const int32_t channels = std::min(GetUsedHostChannelCount(), 2);
        for (int32_t i = 0; i < count; ++i) {
            double peak = 0.0;
            for (int32_t c = 0; c < channels; ++c) {
                if (inputs != nullptr && inputs[c] != nullptr) peak = std::max(peak, std::fabs(double(inputs[c][i])));
            }
            envelope_ += (peak > envelope_ ? attack : release) * (peak - envelope_);
            const double level = envelope_ > 1e-9 ? GainToDecibels(envelope_) : -180.0;
            const double over = level - threshold;
            const double gain = (over > 0.0 ? std::exp(-over * slope * kDbToLinear) : 1.0) * makeup;
            for (int32_t c = 0; c < channels; ++c) {
                if (outputs[c] == nullptr) continue;
                const float in = inputs != nullptr && inputs[c] != nullptr ? inputs[c][i] : 0.0f;
                outputs[c][i] = static_cast<float>(in * gain);
            }
        }
    }

    int32_t notes = 0;

private:
    static constexpr double kDbToLinear = kNeperPerDecibel;

    static KPluginConstruction Construction() {
        KPluginConstruction c;
        c.typeIdentifier = KString("TestCompressor");
        c.category = KString("Dynamics");
        return c;
    }

    Value threshold_{-20.0, -60.0, 0.0};
    Value ratio_{4.0, 1.0, 20.0};
    Value gain_{0.0, -24.0, 24.0};
    NoteOnCounter notes_{notes};
    double envelope_ = 0.0;
};

}  // namespace testsupport

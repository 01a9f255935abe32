// Stored modulator settings arrive in presets and host states: any tree the
// loader accepts must read into a modulator or give a KException, and the
// modulator it leaves must run blocks of a tone burst (main input and
// side-chain) without a fault or a run-away: value in -1..1, phase, level
// and envelope finite, and write its settings again. The same tree also
// arrives as a section preset of the modulator (its links) and as a preset
// of its envelope.
#include "core/errors/KException.h"
#include "io/xml/KXmlNode.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "plugin/midi/KMIDINoteEvent.h"
#include "support/FuzzTreeInput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KXmlNode root;
    if (!testsupport::LoadFuzzTree(data, size, root)) return 0;
    KLFO lfo;
    const bool inputs = size > 0 && (data[0] & 1) != 0;
    lfo.SetHasInputs(inputs);
    lfo.SetHasSideChain(inputs && (data[0] & 4) != 0);
    lfo.SetFeedbackChannelsEnabled(size > 0 && (data[0] & 2) != 0);
    try {
        lfo.StoreSettings(root, KStoreContext{0u});
        // The plug-in's second pass: the switch and the links (no targets here).
        lfo.StoreParameterList(root, KStoreContext{0u}, nullptr);
    } catch (const KException&) { return 0; }
    if (KXmlNode* preset = root.FindSubItem(KString("SectionPreset")); preset != nullptr) lfo.LoadPreset(*preset);
    if (KXmlNode* preset = root.FindSubItem(KString("EnvelopePreset")); preset != nullptr) {
        try {
            lfo.Envelope().LoadPreset(*preset);
        } catch (const KException&) { return 0; }
    }
    lfo.StoreLinkValues();
    lfo.SetOn(true);
    lfo.Setup(48000.0, inputs);
    // A tone burst: the detectors, the audio trigger and the transient
    // stage see onsets and silence.
    std::vector<float> audio(256), side(256, 0.25f);
    const float* channels[] = {audio.data(), audio.data()};
    const float* sides[] = {side.data(), side.data()};
    KLFOInput input;
    input.main = inputs ? channels : nullptr;
    input.mainChannels = inputs ? 2 : 0;
    input.sideChain = inputs ? sides : nullptr;
    input.sideChainChannels = inputs ? 2 : 0;
    KTransportInfo transport;
    transport.tempo = size > 1 ? data[1] - 8.0 : 120.0;  // some free and negative tempos
    for (int32_t i = 0; i < 16; ++i) {
        if (i == 3 || i == 10) {
            // Through the trigger part, which may restart the phase.
            KMIDINoteEvent note;
            note.kind = i == 3 ? KMIDINoteEvent::kNoteOn : KMIDINoteEvent::kNoteOff;
            note.note = 60;
            note.velocity = 0.7;
            note.channelCount = i == 3 ? 1 : 0;
            lfo.MIDITrigger().ProcessNote(note);
        }
        if (i == 6) lfo.SetMIDIReset(true);
        for (size_t k = 0; k < audio.size(); ++k) audio[k] = (i / 4) % 2 == 0 ? 0.5f * std::sin(0.07f * k) : 0.0f;
        lfo.Process(input, 256, transport);
        const double v = lfo.GetValue();
        if (!std::isfinite(lfo.GetFollowerLevel()) || !std::isfinite(lfo.GetEnvelopeValue())) std::abort();
        if (!(v >= -1.0 - 1e-6 && v <= 1.0 + 1e-6)) std::abort();
        if (!std::isfinite(lfo.GetPhase())) std::abort();
    }
    KXmlNode written(KString("LFO0"));
    lfo.StoreSettings(written, KStoreContext{1u});
    lfo.StoreParameterList(written, KStoreContext{1u}, nullptr);
    KXmlNode preset(KString("preset"));
    lfo.SavePreset(preset, 0, true, KString());
    lfo.Envelope().SavePreset(preset, 0, true, KString());
    return 0;
}

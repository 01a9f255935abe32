// The modulator's stored settings ("LFO{k}") and its links.
#include <algorithm>
#include <cmath>

#include "core/containers/KKeywordTable.h"
#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlNode.h"
#include "modulation/links/StoreLinkArray.h"
#include "modulation/modulators/KLFO.h"

namespace {

constexpr const char* kModeNames[] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
constexpr const char* kFollowerModeNames[] = {"Linear", "Squared", "Logarithmic", "Direct"};
constexpr const char* kRandomModeNames[] = {"Smooth", "Steps", "Change on MIDI note"};
const KKeywordTable<5> kModeTable(kModeNames);
const KKeywordTable<4> kFollowerModeTable(kFollowerModeNames);
const KKeywordTable<3> kRandomModeTable(kRandomModeNames);
constexpr const char* kActionNames[] = {"Start single", "Start", "Start forced", "Start legato",
                                        "Stop single",  "Stop",  "Ignore"};
constexpr const char* kTriggerNames[] = {"MIDI", "Audio"};
const KKeywordTable<7> kActionTable(kActionNames);
const KKeywordTable<2> kTriggerTable(kTriggerNames);

// An enumeration written always as its name; read back by name (letter case
// ignored): a missing attribute gives missing, a name not in the table 0.
template <class E, int32_t N>
void Name(KXmlNode& node, const KStoreContext& context, const char* key, E& value, E missing,
          const KKeywordTable<N>& table) {
    const KXmlName name{KString::FromLatin1(key)};
    if (context.IsStoring()) {
        KVariant text;
        text.SetText(KString::FromLatin1(table.Keyword(static_cast<int32_t>(value))));
        node.SetAttribute(name, text);
        return;
    }
    if (!node.HasAttribute(name)) {
        value = missing;
        return;
    }
    value = static_cast<E>(std::max(table.IndexOf(node.GetAttribute().GetString()), 0));
}

// A stored number: written when it differs from the store default; read
// limited to lo..hi, a non-finite one giving the store default.
void Number(KXmlNode& node, const KStoreContext& context, const char* key, double& value, double storeDefault,
            double lo, double hi) {
    kstore::Double(node, context, KXmlName(KString::FromLatin1(key)), value, storeDefault);
    if (!context.IsStoring())
        value = std::isfinite(value) ? std::clamp(value, lo, hi) : std::clamp(storeDefault, lo, hi);
}

void StoreProjection(KXmlNode& node, const KStoreContext& context, KLFO::Projection& p) {
    Number(node, context, "LFOModulation", p.lfoModulation, 0.0, 0.0, 1.0);
    kstore::Flag(node, context, KXmlName("Project"), p.project, true);
    Number(node, context, "PhaseShift", p.phase, 0.75, 0.0, 1.0);
    Number(node, context, "IntervalSize", p.intervalSize, 0.5, 0.0, 2.0);
}

// A group that is not read returns to its definition defaults.
void ResetProjection(KLFO::Projection& p) { p = KLFO::Projection{}; }

KStoreContext ChildContext(const KStoreContext& context) {
    KStoreContext child;
    child.flags = context.flags & 3u;
    return child;
}

}  // namespace

void KLFO::StoreSettings(KXmlNode& node, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    const KStoreContext child = ChildContext(context);
    // "Frequency" is taken as stored (an old preset may hold one outside the
    // parameter's range); only a non-finite number reads as the default.
    kstore::Double(node, context, KXmlName("Frequency"), frequency_, 0.1);
    if (!std::isfinite(frequency_)) frequency_ = 0.1;
    kstore::Flag(node, context, KXmlName("RestoreWhenDisabled"), restoreWhenDisabled_, false);
    kstore::Integer(node, context, KXmlName("PhaseSyncGroup"), phaseSyncGroup_, 0);
    // The mode is always written, as its name.
    if (writing) {
        KVariant text;
        text.SetText(KString::FromLatin1(kModeNames[static_cast<size_t>(mode_)]));
        node.SetAttribute(KXmlName("Mode"), text);
    } else {
        kstore::Enumeration(node, context, KXmlName("Mode"), mode_, KLFOMode::Shape, kModeTable);
    }

    {
        // The MIDI trigger's settings; an element that stays empty goes again.
        KXmlNode& reset = *node.GetOrAddSubItem(KString("MIDIReset"));
        trigger_.Store(reset, child);
        if (reset.Attributes().First() == nullptr && reset.GetChildCount() == 0) reset.Delete();
    }

    if (hasInputs_) {
        KXmlNode& envelope = *node.GetOrAddSubItem(KString("Envelope"));
        bool readFollower = mode_ == KLFOMode::Follower;
        if (!writing && envelope.HasAttribute(KXmlName("Enabled"))) {
            // The older form of the follower switch.
            readFollower = envelope.GetAttribute().GetDouble() != 0.0;
            mode_ = readFollower ? KLFOMode::Follower : KLFOMode::Shape;
        }
        if (readFollower) {
            StoreProjection(envelope, child, follower_);
            kstore::Enumeration(envelope, child, KXmlName("FollowerMode"), followerMode_, KFollowerMode::Linear,
                                kFollowerModeTable);
            Number(envelope, child, "LevelMin", levelMin_, -50.0, -120.0, 0.0);
            Number(envelope, child, "LevelMax", levelMax_, 0.0, -120.0, 0.0);
        } else if (!writing) {
            ResetProjection(follower_);
            follower_.project = true;
            followerMode_ = KFollowerMode::Linear;
            levelMin_ = -50.0;
            levelMax_ = 0.0;
        }
    }

    if (mode_ == KLFOMode::Envelope) {
        KXmlNode& midi = *node.GetOrAddSubItem(KString("MIDIEnvelope"));
        adsr_.Store(midi, child);
        Name(midi, child, "ActionOn", actionOn_, KEnvelopeAction::StartSingle, kActionTable);
        Name(midi, child, "ActionOff", actionOff_, KEnvelopeAction::StopSingle, kActionTable);
        kstore::Integer(midi, child, KXmlName("MIDIChannel"), midiChannel_, 0);
        kstore::Integer(midi, child, KXmlName("MIDINoteMin"), noteMin_, 0);
        kstore::Integer(midi, child, KXmlName("MIDINoteMax"), noteMax_, 127);
        KXmlNode& audio = *node.GetOrAddSubItem(KString("AudioEnvelope"));
        Number(audio, child, "LFOModulation", envelope_.lfoModulation, 0.0, 0.0, 1.0);
        kstore::Flag(audio, child, KXmlName("Trigger"), triggerButton_, false);
        if (hasInputs_) Name(audio, child, "Threshold", triggerSource_, KEnvelopeTrigger::Audio, kTriggerTable);
        kstore::Flag(audio, child, KXmlName("Project"), envelope_.project, true);
        Number(audio, child, "PhaseShift", envelope_.phase, 0.75, 0.0, 1.0);
        Number(audio, child, "IntervalSize", envelope_.intervalSize, 0.5, 0.0, 2.0);
    } else if (!writing) {
        // The channel, the note range and the envelope itself stay.
        ResetProjection(envelope_);
        envelope_.project = true;
        actionOn_ = KEnvelopeAction::StartSingle;
        actionOff_ = KEnvelopeAction::StopSingle;
        triggerButton_ = false;
        if (hasInputs_) triggerSource_ = KEnvelopeTrigger::Audio;
    }

    if (mode_ == KLFOMode::Randomizer) {
        KXmlNode& random = *node.GetOrAddSubItem(KString("Random"));
        Number(random, child, "LFOModulation", random_.lfoModulation, 0.0, 0.0, 1.0);
        Number(random, child, "Speed", randomSpeed_, 0.0, -10.0, 10.0);
        Number(random, child, "Smoothness", smoothness_, 1.0, 0.0, 1.0);
        kstore::Enumeration(random, child, KXmlName("Mode"), randomMode_, KRandomMode::Smooth, kRandomModeTable);
        kstore::Flag(random, child, KXmlName("SyncToLFO"), syncToLFO_, false);
        kstore::Flag(random, child, KXmlName("EachTargetDifferent"), eachTargetDifferent_, false);
        kstore::Flag(random, child, KXmlName("Project"), random_.project, true);
        Number(random, child, "PhaseShift", random_.phase, 0.75, 0.0, 1.0);
        Number(random, child, "IntervalSize", random_.intervalSize, 0.5, 0.0, 2.0);
        kstore::Flag(random, child, KXmlName("TrueRandom"), trueRandom_, false);
    } else if (!writing) {
        ResetProjection(random_);
        random_.project = true;
        randomSpeed_ = 0.0;
        smoothness_ = 1.0;
        randomMode_ = KRandomMode::Smooth;
        syncToLFO_ = false;
        eachTargetDifferent_ = false;
        trueRandom_ = false;
    }

    if (hasInputs_ && mode_ == KLFOMode::Pitch) {
        KXmlNode& pitch = *node.GetOrAddSubItem(KString("Pitch"));
        kstore::Integer(pitch, child, KXmlName("FFTSize"), fftSizeExponent_, 12);
        if (!writing) fftSizeExponent_ = std::clamp(fftSizeExponent_, 8, 14);
    } else if (!writing) {
        fftSizeExponent_ = 12;
    }

    generator_.Store(*node.GetOrAddSubItem(KString("Signal")), child);
    component_.Store(*node.GetOrAddSubItem(KString("Sync")), child);
    if (!writing) {
        generator_.Update();
        component_.Update();
    }
    // The public-links flag; the links pass turns it off when no link was read.
    kstore::Flag(node, context, KXmlName("ParameterRangesEnabled"), publicLinks_, true);
}

void KLFO::StoreParameterList(KXmlNode& node, const KStoreContext& context, KLinkTargetHost* owner) {
    KXmlNode& list = *node.GetOrAddSubItem(KString("ParameterListPreset"));
    const KStoreContext child = ChildContext(context);
    if (context.IsStoring()) {
        if (enabled_) {
            KVariant one;
            one.SetInteger(1);
            list.SetAttribute(KXmlName("Enabled"), one);
        }
    } else {
        SetOn(list.HasAttribute(KXmlName("Enabled")) && list.GetAttribute().GetDouble() != 0.0);
    }
    StoreLinks(list, child, owner);
    // With no link there is nothing to publish. (The links sit in this
    // child, so the modulator's own node never holds one to test for.)
    if (!context.IsStoring() && links_.empty()) publicLinks_ = false;
    if (list.Attributes().First() == nullptr && list.GetChildCount() == 0) list.Delete();
}

void KLFO::StoreLinks(KXmlNode& node, const KStoreContext& context, KLinkTargetHost* owner) {
    auto create = [owner] { return std::make_unique<ParameterLink>(owner); };
    // Each link carries the value its target had when the modulator was
    // switched on ("ValueBackup", -1 for none).
    auto store = [](ParameterLink& link, KXmlNode& element, const KStoreContext& c) {
        link.Store(element, c);
        double backup = link.GetValueBackup();
        kstore::Double(element, c, KXmlName("ValueBackup"), backup, -1.0);
        if (!c.IsStoring()) link.SetValueBackup(std::isfinite(backup) ? backup : -1.0);
    };
    if (context.IsStoring()) {
        StoreLinkArray(node, context, links_, KString("Parameter"), false, create, store);
        return;
    }
    sectionLock_.AcquireExclusive();
    try {
        StoreLinkArray(node, context, links_, KString("Parameter"), true, create, store);
    } catch (...) {
        sectionLock_.ReleaseExclusive();
        throw;
    }
    sectionLock_.ReleaseExclusive();
}

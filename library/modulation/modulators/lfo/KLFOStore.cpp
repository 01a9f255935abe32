// The modulator's stored settings ("LFO{k}") and its links.
#include <algorithm>
#include <cmath>

#include "core/containers/KKeywordTable.h"
#include "core/locks/KLockGuard.h"
#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlNode.h"
#include "modulation/links/StoreLinkArray.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "modulation/sections/KSectionHost.h"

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
constexpr const char* kReleaseModeNames[] = {"Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};
constexpr const char* kTransientModeNames[] = {"Enhanced", "Basic", "Enhanced (attack only)", "Basic (attack only)"};
const KKeywordTable<6> kReleaseModeTable(kReleaseModeNames);
const KKeywordTable<4> kTransientModeTable(kTransientModeNames);
const KKeywordTable<3> kPitchModeTable(kPitchDetectionModes);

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

// A group that is not read returns to its definition defaults.
void ResetProjection(KLFO::Projection& p) { p = KLFO::Projection{}; }

// A parameter under a key against a store default (clamped on read).
void Value(KXmlNode& node, const KStoreContext& context, const char* key, KParameterDouble& p, double storeDefault) {
    p.StoreAs(node, context, KString::FromLatin1(key), storeDefault);
}

// A parameter back to its definition default.
void Reset(KParameterDouble& p) {
    KXmlNode empty;
    p.StoreAs(empty, KStoreContext{0}, KString("~"), p.DoubleValue().GetDefault());
}

void Reset(KLFOBandPass& band) {
    Reset(band.min);
    Reset(band.max);
    Reset(band.q);
}

void StoreBand(KXmlNode& node, const KStoreContext& context, KLFOBandPass& band) {
    Value(node, context, "BandPassMin", band.min, band.min.DoubleValue().GetDefault());
    Value(node, context, "BandPassMax", band.max, band.max.DoubleValue().GetDefault());
    Value(node, context, "BandPassQ", band.q, 0.7071067811865476);
}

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
        if (hasArpeggiator_) kstore::Flag(reset, child, KXmlName("ArpReset"), arpReset_, false);
        if (reset.Attributes().First() == nullptr && reset.GetChildCount() == 0) reset.Delete();
    }

    if (hasInputs_ && hasSideChain_) parameters_.sideChain.StoreAs(node, context, KString("SideChain"), false);
    if (hasInputs_) {
        KXmlNode& envelope = *node.GetOrAddSubItem(KString("Envelope"));
        bool readFollower = mode_ == KLFOMode::Follower;
        if (!writing && envelope.HasAttribute(KXmlName("Enabled"))) {
            // The older form of the follower switch.
            readFollower = envelope.GetAttribute().GetDouble() != 0.0;
            mode_ = readFollower ? KLFOMode::Follower : KLFOMode::Shape;
        }
        KLFOParameters::Follower& f = parameters_.follower;
        if (readFollower) {
            Value(envelope, child, "LFOModulation", f.lfoModulation, 0.0);
            Value(envelope, child, "Attack", f.attack, 0.01);
            Value(envelope, child, "Release", f.release, 0.1);
            Name(envelope, child, "ReleaseTimeMode", followerReleaseMode_, KReleaseTimeMode::Manual, kReleaseModeTable);
            Value(envelope, child, "Hold", f.hold, 0.0);
            Value(envelope, child, "RMSLength", f.rmsLength, 0.01);
            Value(envelope, child, "Delay", f.delay, 0.0);
            kstore::Flag(envelope, child, KXmlName("Project"), follower_.project, true);
            Value(envelope, child, "PhaseShift", f.phase, 0.75);
            Value(envelope, child, "IntervalSize", f.intervalSize, 0.5);
            kstore::Flag(envelope, child, KXmlName("Maximize"), maximize_, false);
            Name(envelope, child, "FollowerMode", followerMode_, KFollowerMode::Linear, kFollowerModeTable);
            Value(envelope, child, "LevelMin", f.levelMin, -50.0);
            Value(envelope, child, "LevelMax", f.levelMax, 0.0);
            Value(envelope, child, "Threshold", f.threshold, 0.025);
            followerMeters_.Graph().Store(*envelope.GetOrAddSubItem(KString("Meters2")), child);
            StoreBand(envelope, child, f.band);
        } else if (!writing) {
            for (KParameterDouble* p :
                 {static_cast<KParameterDouble*>(&f.lfoModulation), static_cast<KParameterDouble*>(&f.attack),
                  static_cast<KParameterDouble*>(&f.release), static_cast<KParameterDouble*>(&f.hold),
                  static_cast<KParameterDouble*>(&f.rmsLength), static_cast<KParameterDouble*>(&f.delay),
                  static_cast<KParameterDouble*>(&f.phase), static_cast<KParameterDouble*>(&f.intervalSize),
                  static_cast<KParameterDouble*>(&f.levelMin), static_cast<KParameterDouble*>(&f.levelMax),
                  static_cast<KParameterDouble*>(&f.threshold)})
                Reset(*p);
            Reset(f.band);
            followerReleaseMode_ = KReleaseTimeMode::Manual;
            follower_.project = true;
            maximize_ = false;
            followerMode_ = KFollowerMode::Linear;
            followerMeters_.ResetSettings();
        }
        if (mode_ == KLFOMode::Follower || mode_ == KLFOMode::Envelope) {
            if (analyzer_ == nullptr) {
                analyzer_ = std::make_unique<KLFOAnalyzer>();
                analyzer_->Setup(channelCount_, sampleRate_);
            }
            Value(node, context, "PitchModulation", f.pitchModulation, 0.0);
            Value(node, context, "TransientModulation", f.transientModulation, 0.0);
            Name(node, context, "TransientMode", transientMode_, KTransientMode::Enhanced, kTransientModeTable);
            StoreAdvanced(envelope, child);
        } else if (!writing) {
            Reset(f.pitchModulation);
            Reset(f.transientModulation);
            transientMode_ = KTransientMode::Enhanced;
            if (mode_ == KLFOMode::Pitch) feedbackChannel_ = 0;
            if (analyzer_ != nullptr) analyzer_->ResetSettings();
        }
        if (feedbackEnabled_) kstore::Integer(envelope, child, KXmlName("FeedbackChannel"), feedbackChannel_, 0);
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
        if (hasInputs_) {
            KLFOParameters::Envelope& e = parameters_.envelope;
            Name(audio, child, "Threshold", triggerSource_, KEnvelopeTrigger::Audio, kTriggerTable);
            Value(audio, child, "ThresholdOn", e.thresholdOn, e.thresholdOn.DoubleValue().GetDefault());
            Value(audio, child, "ThresholdOff", e.thresholdOff, -60.0);
            Value(audio, child, "Attack", e.attack, 0.01);
            Value(audio, child, "Release", e.release, 0.01);
            Name(audio, child, "ReleaseTimeMode", envelopeReleaseMode_, KReleaseTimeMode::Manual, kReleaseModeTable);
            Value(audio, child, "Hold", e.hold, 0.02);
            Value(audio, child, "RMSLength", e.rmsLength, 0.02);
            StoreBand(audio, child, e.band);
        }
        kstore::Flag(audio, child, KXmlName("Project"), envelope_.project, true);
        Number(audio, child, "PhaseShift", envelope_.phase, 0.75, 0.0, 1.0);
        Number(audio, child, "IntervalSize", envelope_.intervalSize, 0.5, 0.0, 2.0);
        envelopeMeters_.Graph().Store(*audio.GetOrAddSubItem(KString("Meters2")), child);
    } else if (!writing) {
        // The channel, the note range and the envelope itself stay.
        ResetProjection(envelope_);
        envelopeMeters_.ResetSettings();
        envelope_.project = true;
        actionOn_ = KEnvelopeAction::StartSingle;
        actionOff_ = KEnvelopeAction::StopSingle;
        triggerButton_ = false;
        if (hasInputs_) {
            KLFOParameters::Envelope& e = parameters_.envelope;
            triggerSource_ = KEnvelopeTrigger::Audio;
            for (KParameterDouble* p :
                 {static_cast<KParameterDouble*>(&e.thresholdOn), static_cast<KParameterDouble*>(&e.thresholdOff),
                  static_cast<KParameterDouble*>(&e.attack), static_cast<KParameterDouble*>(&e.release),
                  static_cast<KParameterDouble*>(&e.hold), static_cast<KParameterDouble*>(&e.rmsLength)})
                Reset(*p);
            Reset(e.band);
            envelopeReleaseMode_ = KReleaseTimeMode::Manual;
        }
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

    if (hasInputs_) {
        KLFOParameters::Pitch& q = parameters_.pitch;
        if (mode_ == KLFOMode::Pitch) {
            KXmlNode& pitch = *node.GetOrAddSubItem(KString("Pitch"));
            Value(pitch, child, "LFOModulation", q.lfoModulation, 0.0);
            q.shift.octaves.StoreAs(pitch, child, KString("ShiftOctaves"), 0);
            q.shift.semitones.StoreAs(pitch, child, KString("ShiftSemitones"), 0);
            Value(pitch, child, "ShiftCents", q.shift.cents, 0.0);
            Value(pitch, child, "MinFrequency", q.minFrequency, KLFOParameters::Pitch::kLow);
            Value(pitch, child, "MaxFrequency", q.maxFrequency, KLFOParameters::Pitch::kHigh);
            Value(pitch, child, "MinFrequencyRec", q.minRecognized, 1.6989700043360187);
            Value(pitch, child, "MaxFrequencyRec", q.maxRecognized, KLFOParameters::Pitch::kHigh);
            int32_t detection = q.detectionMode.Value().Get();
            kstore::Enumeration(pitch, child, KXmlName("PitchDetectionMode"), detection, 0, kPitchModeTable);
            if (!writing) q.detectionMode.Value().Set(detection);
            Value(pitch, child, "Stabilization", q.stabilization, 0.0);
            Value(pitch, child, "Speed", q.speed, 1.0);
            Value(pitch, child, "Threshold", q.threshold, 0.0);
            Value(pitch, child, "Accuracy", q.accuracy, 0.8);
            // Read limited to 8..14, so that the size stays a sane power of two.
            kstore::Integer(pitch, child, KXmlName("FFTSize"), fftSizeExponent_, 12);
            if (!writing) fftSizeExponent_ = std::clamp(fftSizeExponent_, 8, 14);
            kstore::Flag(pitch, child, KXmlName("AutoTuneEnable"), autoTune_, false);
            Value(pitch, child, "AutoTuneSpeed", q.autoTuneSpeed, 0.5);
            Value(pitch, child, "AutoTuneDepth", q.autoTuneDepth, 0.5);
        } else if (!writing) {
            for (KParameterDouble* p :
                 {static_cast<KParameterDouble*>(&q.lfoModulation), static_cast<KParameterDouble*>(&q.shift.cents),
                  static_cast<KParameterDouble*>(&q.minFrequency), static_cast<KParameterDouble*>(&q.maxFrequency),
                  static_cast<KParameterDouble*>(&q.minRecognized), static_cast<KParameterDouble*>(&q.maxRecognized),
                  static_cast<KParameterDouble*>(&q.stabilization), static_cast<KParameterDouble*>(&q.speed),
                  static_cast<KParameterDouble*>(&q.threshold), static_cast<KParameterDouble*>(&q.accuracy),
                  static_cast<KParameterDouble*>(&q.autoTuneSpeed), static_cast<KParameterDouble*>(&q.autoTuneDepth)})
                Reset(*p);
            q.shift.octaves.Value().Set(0);
            q.shift.semitones.Value().Set(0);
            q.detectionMode.Value().Set(0);
            fftSizeExponent_ = 12;
            autoTune_ = false;
        }
    } else if (!writing) {
        fftSizeExponent_ = 12;
    }

    generator_.Store(*node.GetOrAddSubItem(KString("Signal")), child);
    component_.Store(*node.GetOrAddSubItem(KString("Sync")), child);
    if (!writing) {
        generator_.Update();
        component_.Update();
        // The analysis takes what was read (sized here, not in a block).
        PrepareAnalyzer();
    }
    // The public-links flag. With no stored link there is nothing to publish.
    // The links sit in "ParameterListPreset" (never in the modulator's own
    // node): when that child is here, the flag is decided from it at once, so
    // that the section update between the passes already makes or drops the
    // link value parameters; otherwise the links pass decides.
    kstore::Flag(node, context, KXmlName("ParameterRangesEnabled"), publicLinks_, true);
    const KXmlNode* list = writing ? nullptr : node.FindSubItem(KString("ParameterListPreset"));
    if (list != nullptr && publicLinks_) {
        bool anyLink = false;
        for (const KXmlNode* c = list->GetFirstChild(); c != nullptr && !anyLink; c = c->GetNextSibling())
            anyLink = c->GetName().CompareNoCase(0, KString("Parameter")) == 0;
        publicLinks_ = anyLink;
    }
}

void KLFO::StoreAdvanced(KXmlNode& envelope, const KStoreContext& context) {
    KLFOAnalyzer& a = *analyzer_;
    if (!context.IsStoring() && !envelope.HasSubItem(KString("Advanced"))) {
        a.ResetSettings();
        return;
    }
    KXmlNode& advanced = *envelope.GetOrAddSubItem(KString("Advanced"));
    KLevelDetectorSettings& settings = a.DetectorSettings();
    KSideChainFilter& filter = a.Filter();
    if (context.IsStoring()) {
        // What the block would use: the group's detector times and band.
        SetupAnalyzer(true);
        const KLFOBandPass& band = mode_ == KLFOMode::Envelope ? parameters_.envelope.band : parameters_.follower.band;
        a.SetBand(band.min.DoubleValue().Get(), band.max.DoubleValue().Get(), band.q.DoubleValue().Get());
    }
    settings.Store(advanced, context);
    auto custom = [](KDetectorStepMode m) {
        return static_cast<int32_t>(m) >= static_cast<int32_t>(KDetectorStepMode::Custom);
    };
    if (custom(settings.attackMode))
        a.Detector().AttackShape().Store(*advanced.GetOrAddSubItem(KString("CustomAttackShape")), context, true);
    if (custom(settings.releaseMode))
        a.Detector().ReleaseShape().Store(*advanced.GetOrAddSubItem(KString("CustomReleaseShape")), context, true);
    filter.Store(advanced, context, true);
    if (!context.IsStoring()) {
        // Stored numbers are outside input: the filter's band and gain stay finite.
        if (!std::isfinite(filter.gain)) filter.gain = 1.0;
        if (!std::isfinite(filter.minimumFrequency)) filter.minimumFrequency = 20.0;
        if (!std::isfinite(filter.maximumFrequency)) filter.maximumFrequency = 20000.0;
        if (!std::isfinite(filter.resonance)) filter.resonance = KSideChainFilter::kDefaultResonance;
        if (!std::isfinite(filter.highPassQ)) filter.highPassQ = 0.5;
        filter.enabled = true;
        filter.MarkEqChanged();
    }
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
    if (!context.IsStoring() && links_.empty()) publicLinks_ = false;
    if (list.Attributes().First() == nullptr && list.GetChildCount() == 0) list.Delete();
}

void KLFO::StoreLinks(KXmlNode& node, const KStoreContext& context, KLinkTargetHost* owner) {
    KLinkTargetHost* host = owner != nullptr ? owner : owner_;
    auto create = [host] { return std::make_unique<ParameterLink>(host); };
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
    // The list is replaced whole under the section lock (a failed read
    // passes on with the lock released), then pointed at the owner again.
    KLockGuard hold(sectionLock_);
    try {
        StoreLinkArray(node, context, links_, KString("Parameter"), true, create, store);
    } catch (...) {
        OnLinksChanged();
        throw;
    }
    RelinkOwner();
    OnLinksChanged();
}

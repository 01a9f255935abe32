#include "modulation/modulators/lfo/KLFO.h"

#include <algorithm>
#include <cmath>

#include "core/errors/KGuard.h"
#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"
#include "core/locks/KLockGuard.h"
#include "core/locks/KTryLockHold.h"
#include "core/math/KRandom48.h"
#include "modulation/generator/GeneratorRandom.h"
#include "modulation/sections/KNoWaitScope.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/midi/KMIDINoteEvent.h"
#include "plugin/parameters/base/KParameter.h"

namespace {

constexpr int32_t kTable = KSignalGenerator::kPeriod;
constexpr uint64_t kHashMultiplier = 0x7f902c850237d73dULL;

double Limit(double x, double lo, double hi) { return std::min(std::max(x, lo), hi); }

}  // namespace

KLFO::KLFO(KSectionHost* owner) : KFeatureSection(owner) {
    generator_.Reset(true);
    component_.DefineParameters(nullptr);
    component_.Update();
    targetValues_.fill(0.0);
    BindParameters();
    DefineParameterSet();
}

KLFO::~KLFO() = default;

double KLFO::NoiseHash(uint64_t x) {
    const uint64_t y = x * kHashMultiplier;
    const uint64_t z = y ^ (y >> 19) ^ (y >> 37);
    return static_cast<double>(z & 0xFFFFu) / 65535.0;
}

int32_t KLFO::NearerPowerOfTwo(int64_t n) {
    if (n < 3) return static_cast<int32_t>(std::max<int64_t>(n, 0));
    int64_t p = 1;
    while (p < n) p <<= 1;
    return static_cast<int32_t>(std::llabs(n - p) < std::llabs(p / 2 - n) ? p : p / 2);
}

int32_t KLFO::PitchFrameSize(double sampleRate) {
    if (!(sampleRate >= 1.0) || !std::isfinite(sampleRate)) return 0;
    constexpr int64_t kLargest = int64_t{1} << 24;
    return NearerPowerOfTwo(
        static_cast<int64_t>(std::nearbyint(std::min(0.085333333333 * sampleRate, double(kLargest)))));
}

double KLFO::ReadShape(double x) const {
    // A NaN or negative position reads the start; positions above 1 wrap.
    if (!(x >= 0.0)) x = 0.0;
    const double scaled = x * kTable;
    if (!(scaled < 9.0e18)) return generator_.TableData()[0];
    const auto i = static_cast<int64_t>(scaled);
    const auto at = static_cast<int32_t>(i % kTable);
    const float f = static_cast<float>(scaled - static_cast<double>(i));
    const float* table = generator_.TableData();
    const float a = table[at];
    const float b = table[at + 1];
    return a + (b - a) * f;
}

void KLFO::UpdateShape() { generator_.Update(); }

void KLFO::ProcessUpdate() {
    KGuardedVoid("KAudioPlugin::KLFO::ProcessUpdate", [&] {
        followerMeters_.Graph().UpdateDisplays();
        envelopeMeters_.Graph().UpdateDisplays();
        adsr_.PostPendingEvents(&GetMainEventQueue());
        if (!KSignalGenerator::GetShowHighlightPosition()) return;
        KEventLockHold hold;
        KEvent<KEventPayload>& updated = generator_.OnUpdated;
        if (updated.HandlerCount() == 0 || updated.PendingCount() != 0) return;
        KEventPayload payload{nullptr, &generator_};
        updated.Post(&GetMainEventQueue(), payload);
    });
}

void KLFO::Setup(double sampleRate, bool hasInputs) {
    sampleRate_ = sampleRate;
    hasInputs_ = hasInputs;
    phase_ = 1.0;
    followerLevel_ = 0.0;
    envelopeValue_ = 0.0;
    adsr_.SetSampleRate(sampleRate);
    voice_.ResetRunning();
    noteCounter_ = 0;
    previousTrigger_ = triggerButton_;
    randomTime_ = 0.0;
    if (analyzer_ != nullptr) analyzer_->Setup(channelCount_, sampleRate_);
    // Creates the analysis the mode needs and takes a configuration that
    // a block had to leave for the set-up.
    PrepareAnalyzer();
    const uint64_t seed = static_cast<uint64_t>(kgenerator::SeedDraw());
    seeds_.fill(seed);
    heldRandom_ = kgenerator::UnitDraw();
}

double KLFO::Project(const Projection& p, double v, bool upperLimitOnly) const {
    if (p.project) return ReadShape(v * p.intervalSize + p.phase);
    const double y = 2.0 * v - 1.0;
    return upperLimitOnly ? std::min(y, 1.0) : Limit(y, -1.0, 1.0);
}

void KLFO::RandomValues(double shape, int32_t sampleCount, const KTransportInfo& transport) {
    // The count the list had when it last changed: the list itself may be
    // being replaced under the section lock right now.
    const int32_t links = linkCount_.load(std::memory_order_relaxed);
    const int32_t n = eachTargetDifferent_ ? std::clamp(links, 1, kMaxTargetValues) : 1;
    std::array<double, kMaxTargetValues>& v = targetValues_;
    v.fill(heldRandom_);
    if (randomMode_ == KRandomMode::ChangeOnNote) {
        if (n >= 2) {
            const auto seed = static_cast<uint64_t>(std::nearbyint(heldRandom_ * 2147483647.0));
            for (int32_t i = 1; i < n; ++i)
                v[static_cast<size_t>(i)] = NoiseHash(seed + ((256ULL * i) & 0xFFFFFF00ULL));
        }
    } else {
        double w = 0.0;
        if (syncToLFO_) {
            w = phase_ * std::exp2(randomSpeed_ + 1.0);
        } else if ((transport.flags & KTransportInfo::kPlaying) != 0 && transport.position >= 0.0) {
            w = transport.position * std::exp2(randomSpeed_);
        } else {
            w = randomTime_ * std::exp2(randomSpeed_);
            if (sampleRate_ > 0.0) randomTime_ += sampleCount / (sampleRate_ / 2.0);
        }
        // A negative, NaN or huge position counts as step 0.
        if (!(w >= 0.0) || !(w < 1.8e19)) w = 0.0;
        const auto k = static_cast<uint64_t>(w);
        const double f = w - std::floor(w);
        std::array<uint64_t, 4> s{k, k + 1, k + 2, k + 3};
        if (trueRandom_) {
            if (k != lastStep_) {
                lastStep_ = k;
                seeds_[0] = seeds_[1];
                seeds_[1] = seeds_[2];
                seeds_[2] = seeds_[3];
                seeds_[3] = static_cast<uint64_t>(kgenerator::SeedDraw());
            }
            s = seeds_;
        }
        const int32_t levels = std::max(static_cast<int32_t>(std::nearbyint(100.0 * smoothness_)), 2) - 1;
        for (int32_t i = 0; i < n; ++i) {
            const uint64_t o = (256ULL * static_cast<uint64_t>(i)) & 0xFFFFFF00ULL;
            const double p0 = NoiseHash(s[0] + o);
            if (randomMode_ == KRandomMode::Steps) {
                double x = p0;
                if (std::fabs(smoothness_ - 1.0) >= 1e-10) x = std::nearbyint(p0 * levels) / levels;
                v[static_cast<size_t>(i)] = x;
                continue;
            }
            const double p1 = NoiseHash(s[1] + o);
            const double p2 = NoiseHash(s[2] + o);
            const double p3 = NoiseHash(s[3] + o);
            const double c = p1 + 0.5 * f * (p2 - p0) + f * f * (p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3) +
                             f * f * f * (1.5 * (p1 - p2) + 0.5 * (p3 - p0));
            const double line = p1 + f * (p2 - p1);
            v[static_cast<size_t>(i)] = std::max(line + (c - line) * smoothness_, 0.0);
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const double y = Project(random_, v[static_cast<size_t>(i)], true);
        v[static_cast<size_t>(i)] = y + (shape - y) * random_.lfoModulation;
    }
    perTarget_ = n > 1;
}

void KLFO::Process(const float* const* inputs, int32_t sampleCount, int32_t channelCount,
                   const KTransportInfo& transport) {
    KLFOInput input;
    input.main = inputs;
    input.mainChannels = inputs != nullptr ? channelCount : 0;
    Process(input, sampleCount, transport);
}

void KLFO::Process(const KLFOInput& input, int32_t sampleCount, const KTransportInfo& transport) {
    if (sampleCount < 0) sampleCount = 0;
    double inc = sampleRate_ > 0.0 ? frequency_ / sampleRate_ : 0.0;
    if (!std::isfinite(inc)) inc = 0.0;
    // A phase-sync group shares one rate and start phase among its members;
    // tempo sync sets the rate itself, so it overrides the group.
    if (plugin_ != nullptr && phaseSyncGroup_ >= 1 && phaseSyncGroup_ <= 4 && !component_.Head().IsOpen())
        plugin_->ShareSyncGroupRate(phaseSyncGroup_ - 1, phase_, inc, sampleCount);
    const KRetriggerSettings& trigger = trigger_.Settings();
    if (trigger.enabled) {
        // Notes own the phase: tempo sync changes only the increment.
        double position = phase_;
        component_.GetSyncIncrement(transport, position, inc, sampleRate_);
        if (midiReset_ && !previousMidiReset_) phase_ = trigger.phase;
        previousMidiReset_ = midiReset_;
    } else {
        component_.GetSyncIncrement(transport, phase_, inc, sampleRate_);
    }
    lastIncrement_ = inc;

    // A single shot holds its end instead of wrapping.
    const double p = trigger.enabled && trigger.singleShot ? Limit(phase_, 0.0, trigger_.GetSingleShotEnd())
                                                           : phase_ - std::floor(phase_);
    const double s = std::isfinite(p) ? ReadShape(p) : ReadShape(0.0);
    double l = s;
    perTarget_ = false;
    KLFOMode mode = mode_;
    if (!hasInputs_ && (mode == KLFOMode::Follower || mode == KLFOMode::Pitch)) mode_ = mode = KLFOMode::Shape;
    // What the analysis reads: the main input, the side-chain while asked
    // for, or a feedback channel of the plug-in instead of either.
    const float* const* channels = input.main;
    int32_t channelCount = input.mainChannels;
    int32_t count = sampleCount;
    if (hasInputs_ && mode != KLFOMode::Shape && mode != KLFOMode::Randomizer) {
        if (hasSideChain_ && parameters_.sideChain.Get() && input.sideChain != nullptr) {
            channels = input.sideChain;
            channelCount = input.sideChainChannels;
        }
        SelectFeedbackChannel(channels, channelCount, count);
    }
    if (channels == nullptr) channelCount = 0;
    switch (mode) {
    case KLFOMode::Shape: break;
    case KLFOMode::Follower: {
        const double v = Project(follower_, followerLevel_, false);
        l = v + (s - v) * follower_.lfoModulation;
        value_ = l;
        RunFollower(channels, count, channelCount);
        MapFollowerLevel();
        break;
    }
    case KLFOMode::Envelope: {
        RunAudioTrigger(channels, count, channelCount);
        // The "Trigger" button: pressing runs the note-on action, releasing
        // the note-off action.
        if (triggerButton_ != previousTrigger_) {
            RunAction(triggerButton_ ? actionOn_ : actionOff_, 0.0);
            previousTrigger_ = triggerButton_;
        }
        adsr_.SetTempo(voice_, transport.tempo);
        envelopeValue_ = Limit(adsr_.Step(voice_, sampleCount), 0.0, 1.0);
        if (!std::isfinite(envelopeValue_)) envelopeValue_ = 0.0;
        const double v = Project(envelope_, envelopeValue_, false);
        l = v + (s - v) * envelope_.lfoModulation;
        if (count > 0 && envelopeMeters_.Graph().Settings().enabled) {
            envelopeDisplay_.PublishOutput(static_cast<float>(0.5 * l + 0.5));
            envelopeDisplay_.PublishInput(channels, count, channelCount);
        }
        break;
    }
    case KLFOMode::Randomizer:
        RandomValues(s, sampleCount, transport);
        l = targetValues_[0];
        break;
    case KLFOMode::Pitch: {
        const double t = DetectPitch(channels, count, false);
        l = t + (l - t) * parameters_.pitch.lfoModulation.GetProcessingValue();
        break;
    }
    }
    if (!perTarget_) targetValues_[0] = l;
    value_ = l;
    phase_ += sampleCount * inc;
    if (!std::isfinite(phase_)) phase_ = 0.0;
    if (displaysAttached_.load(std::memory_order_acquire)) FeedMeterDisplays(mode, sampleCount);
    WriteTargets();
}

void KLFO::FeedMeterDisplays(KLFOMode mode, int32_t count) {
    const KTryLockHold section = KTryLockHold::TryExclusive(&sectionLock_);
    if (!section.Held()) return;
    if (mode == KLFOMode::Follower) followerMeters_.Feed(followerDisplay_.GetLevel(), value_, count);
    if (mode == KLFOMode::Envelope) envelopeMeters_.Feed(envelopeValue_, value_, count);
}

void KLFO::AttachMeterDisplays(KMeterFactory& factory, KMeterContainer& follower, KMeterContainer& envelope) {
    KLockGuard hold(sectionLock_);
    followerMeters_.Attach(factory, follower, sampleRate_);
    envelopeMeters_.Attach(factory, envelope, sampleRate_);
    displaysAttached_.store(true, std::memory_order_release);
}

void KLFO::DetachMeterDisplays() {
    KLockGuard hold(sectionLock_);
    displaysAttached_.store(false, std::memory_order_release);
    followerMeters_.Detach();
    envelopeMeters_.Detach();
}

void KLFO::SelectFeedbackChannel(const float* const*& channels, int32_t& channelCount, int32_t& count) {
    if (!feedbackEnabled_ || plugin_ == nullptr) return;
    // Only a channel of the plug-in's table, and only as many of its
    // channels as the scratch holds.
    if (feedbackChannel_ < 1 || feedbackChannel_ > KFeedbackChannel::kCount) return;
    KFeedbackChannel* table = plugin_->GetFeedbackChannels();
    if (table == nullptr) return;
    KFeedbackChannel& f = table[feedbackChannel_ - 1];
    const int32_t held = std::max(f.HeldCount(), 0);
    const int32_t n = std::clamp(f.ChannelCount(), 0, static_cast<int32_t>(channelScratch_.size()));
    for (int32_t c = 0; c < n; ++c) channelScratch_[static_cast<size_t>(c)] = f.Channel(c);
    channels = channelScratch_.data();
    channelCount = n;
    count = n > 0 ? held : 0;
    f.Empty();
}

void KLFO::WriteTargets() {
    // Only tried: a block in which the settings side holds the links writes
    // no target. Targets reached from here only try their own locks too.
    const KTryLockHold section = KTryLockHold::TryExclusive(&sectionLock_);
    if (!section.Held()) return;
    KNoWaitScope noWait;
    const ParameterLink* first = links_.empty() ? nullptr : links_[0].get();
    for (size_t i = 0; i < links_.size(); ++i) {
        ParameterLink& link = *links_[i];
        if (!link.IsEnabled()) continue;
        const double m = perTarget_ ? targetValues_[i % kMaxTargetValues] : value_;
        const double y = link.MapValue(0.5 * m + 0.5, first, i == 0);
        KParameter* target = link.GetTarget();
        if (target == nullptr) continue;
        const double at = std::max(y, 0.0);
        if (target->SetNormalizedValue(at)) target->NotifyChanged(at);
    }
}

void KLFO::ProcessNote(int32_t time, int32_t channel, int32_t key, bool on, int32_t held) {
    if (!enabled_) return;
    if (mode_ == KLFOMode::Randomizer && randomMode_ == KRandomMode::ChangeOnNote && on) {
        heldRandom_ = kgenerator::UnitDraw();
    }
    if (mode_ != KLFOMode::Envelope) return;
    if (hasInputs_ && triggerSource_ == KEnvelopeTrigger::Audio) return;
    if (midiChannel_ >= 1 && midiChannel_ <= 16 && midiChannel_ != channel + 1) return;
    if (key < noteMin_ || key > noteMax_) return;
    const KEnvelopeAction action = on ? actionOn_ : actionOff_;
    const bool single = action == KEnvelopeAction::StartSingle || action == KEnvelopeAction::StopSingle;
    if (on) {
        if (single) {
            // Only the note that finds no other held starts.
            if (held > 1) return;
            if (noteCounter_++ != 0) return;
        } else if (action == KEnvelopeAction::StartLegato) {
            if (held > 1) adsr_.Trigger(voice_, time);
            return;
        } else {
            noteCounter_ = 0;
        }
    } else {
        if (single) {
            // Only the release of the last held note stops.
            if (held > 0) return;
            const int32_t c = noteCounter_;
            noteCounter_ = std::max(c - 1, 0);
            if (c > 1) return;
        } else {
            noteCounter_ = 0;
        }
    }
    RunAction(action, time);
}

void KLFO::RunAction(KEnvelopeAction action, double time) {
    switch (action) {
    case KEnvelopeAction::StartForced: voice_.ResetRunning(); [[fallthrough]];
    case KEnvelopeAction::StartSingle:
    case KEnvelopeAction::Start:
    case KEnvelopeAction::StartLegato: adsr_.Trigger(voice_, time); break;
    case KEnvelopeAction::StopSingle:
    case KEnvelopeAction::Stop: adsr_.StartRelease(voice_, time, true); break;
    case KEnvelopeAction::Ignore: break;
    }
}

double KLFO::GetValue(KModulationContext&, void*, KParameter*, int32_t) { return 0.5 * value_ + 0.5; }

void KLFO::Render(KModulationContext&, void*, KParameter*, float* out, int32_t n) {
    std::fill(out, out + n, static_cast<float>(0.5 * value_ + 0.5));
}

void KLFO::Trigger::ProcessNote(KMIDINoteEvent& event) {
    if (!owner_.enabled_) return;
    KMIDIRetrigger::ProcessNote(event);
    if (event.kind == KMIDINoteEvent::kPressure) return;
    owner_.ProcessNote(event.offset, event.channel, event.note, event.kind == KMIDINoteEvent::kNoteOn,
                       event.channelCount);
}

void KLFO::Trigger::Retrigger() {
    if (owner_.enabled_) owner_.phase_ = Settings().phase;
}

bool KLFO::HasEnabledLink() const {
    return std::any_of(links_.begin(), links_.end(), [](const auto& link) { return link->IsEnabled(); });
}

void KLFO::SetOn(bool on) {
    enabled_ = on;
    RefreshActive();
    if (on == savedEnabled_) return;
    savedEnabled_ = on;
    if (!restoreWhenDisabled_) return;
    KLockGuard hold(sectionLock_);
    for (const auto& link : links_) {
        KParameter* target = link->GetTarget();
        if (on) {
            link->SetValueBackup(target != nullptr ? target->GetNormalizedValue() : 0.0);
        } else if (link->IsEnabled() && link->GetValueBackup() >= 0.0 && target != nullptr) {
            const double v = link->GetValueBackup();
            if (target->SetNormalizedValue(v)) target->NotifyChanged(v);
        }
    }
}

void KLFO::DefineParameters() {
    DeleteLinks();
    // The shape group's assignable set is asked for again only by a load or
    // an editor.
    generator_.Flags().assignable = 0;
    DefineParameterSet();
    enabled_ = false;
    savedEnabled_ = false;
    restoreWhenDisabled_ = false;
    arpReset_ = 0;
    phaseSyncGroup_ = 0;
    frequency_ = 1.0;
    phase_ = 1.0;
    followerLevel_ = 0.0;
    envelopeValue_ = 0.0;
    midiReset_ = false;
    previousMidiReset_ = false;
    mode_ = KLFOMode::Shape;
    follower_ = Projection{};
    followerMode_ = KFollowerMode::Logarithmic;
    levelMin_ = -50.0;
    levelMax_ = 0.0;
    envelope_ = Projection{};
    random_ = Projection{};
    randomMode_ = KRandomMode::Smooth;
    randomSpeed_ = 0.0;
    smoothness_ = 1.0;
    eachTargetDifferent_ = false;
    syncToLFO_ = false;
    trueRandom_ = false;
    lastStep_ = 0;
    fftSizeExponent_ = 12;
    feedbackChannel_ = 0;
    followerMeters_.ResetSettings();
    envelopeMeters_.ResetSettings();
    if (analyzer_ != nullptr) analyzer_->ResetSettings();
    followerReleaseMode_ = KReleaseTimeMode::Manual;
    envelopeReleaseMode_ = KReleaseTimeMode::Manual;
    maximize_ = false;
    transientMode_ = KTransientMode::Enhanced;
    autoTune_ = false;
    trigger_.Settings() = KRetriggerSettings{};
    actionOn_ = KEnvelopeAction::StartSingle;
    actionOff_ = KEnvelopeAction::StopSingle;
    triggerSource_ = hasInputs_ ? KEnvelopeTrigger::Audio : KEnvelopeTrigger::MIDI;
    triggerButton_ = false;
    adsr_.Set(KADSRValue::Attack, 0.02);
    adsr_.Set(KADSRValue::Release, 0.2);
    adsr_.Set(KADSRValue::Sustain, 1.0);
    adsr_.SetImmediateRelease(false);
    adsr_.Update();
    PrepareAnalyzer();
}

// The controllers' processing: control changes, aftertouch, pitch bend and
// notes to their targets.
#include "modulation/controllers/KPluginControllers.h"

#include <algorithm>

#include "core/errors/KException.h"
#include "modulation/controllers/KControllerSources.h"
#include "modulation/links/KLinkRangeMode.h"
#include "plugin/base/KAudioPlugin.h"

KPluginControllers::KPluginControllers(KAudioPlugin& owner, int32_t count) : owner_(owner) {
    const auto n = static_cast<std::size_t>(std::max(0, count));
    controllers_.reserve(n);
    noteControllers_.reserve(n);
    for (int32_t i = 0; i < static_cast<int32_t>(n); ++i) {
        controllers_.push_back(std::make_unique<KMIDIController>(owner, i));
        noteControllers_.push_back(std::make_unique<KNoteController>(owner, i));
    }
}

static_assert(KPluginControllers::kMainControllers == KGlobalSettings::kControllerSlotCount);

int32_t (&KPluginControllers::MainTable())[kMainControllers] { return owner_.Settings().controllerSlots; }

void KPluginControllers::Setup() {
    currentChannel_ = -1;
    heldNotes_ = 0;
}

KParameter* KPluginControllers::Target(int32_t row) const {
    if (row < 0 || row >= owner_.GetHostRowCount()) return nullptr;
    KAudioPluginBase::Parameter* entry = owner_.GetHostRow(row);
    return entry != nullptr ? &entry->GetParameter() : nullptr;
}

bool KPluginControllers::AcceptsChannel(int32_t recordChannel, int32_t channel) const {
    if (recordChannel == channel + 1) return true;
    return recordChannel == 0 && (!singleChannel || currentChannel_ == -1 || currentChannel_ == channel);
}

void KPluginControllers::ApplyDirectly(int32_t, KParameter& target, double value) {
    if (target.SetNormalizedValue(value)) target.NotifyChanged(value);
}

void KPluginControllers::ApplyMIDIController(KMIDIController& c, double x, int32_t channel, int32_t source) {
    const int32_t row = c.GetTarget();
    KParameter* target = Target(row);
    if (target == nullptr) return;
    const auto ranged = [&](double s) {
        if (c.Invert().Get()) s = -s;
        return ClampUnit(ApplyLinkRange(c.fullRange, c.Value().Value().Get(), c.Range().Value().Get(),
                                        c.MaxValue().Value().Get(), s));
    };
    double value = 0.0;
    if (c.toggle) {
        if (!c.trigger) {
            const bool previous = c.lastSwitch;
            c.lastSwitch = x >= 0.5;
            if (previous || x < 0.5) return;
        }
        value = target->GetNormalizedValue() < 0.5 ? 1.0 : 0.0;
        ApplyDirectly(row, *target, value);
    } else if (c.trigger) {
        value = ranged(x >= 0.5 ? 1.0 : -1.0);
        if (x >= 0.5 && source >= 0 && source < controllersource::kControlChanges) {
            // The release: the same control change back at 0, a block later.
            const uint8_t release[4] = {static_cast<uint8_t>(0xB0 + (channel & 15)), static_cast<uint8_t>(source), 0,
                                        1};
            owner_.ScheduleMIDIEvent(kTriggerReleaseOffset, release);
        }
        ApplyDirectly(row, *target, value);
    } else {
        value = ranged(2.0 * x - 1.0);
        if (c.interpolated) {
            owner_.ApplyControllerValue(row, value);
            target->SetNormalizedValue(value);
        } else {
            ApplyDirectly(row, *target, value);
        }
    }
    owner_.SetParameterValue(row, value);
}

void KPluginControllers::ProcessMIDIController(int32_t channel, int32_t controller, double value) {
    if (!controllersEnabled) return;
    try {
        for (const auto& c : controllers_) {
            if (!c->Enabled().Get() || c->ResolvedSource(MainTable()) != controller) continue;
            if (!AcceptsChannel(c->channel, channel)) continue;
            ApplyMIDIController(*c, value, channel, controller);
        }
    } catch (const KException&) {
        // What was applied stays; the event ends here.
    }
}

void KPluginControllers::ProcessAftertouch(const KMIDINoteEvent& event) {
    if (!controllersEnabled) return;
    try {
        for (const auto& c : controllers_) {
            if (!c->Enabled().Get() || c->ResolvedSource(MainTable()) != controllersource::kAftertouch) continue;
            if (!AcceptsChannel(c->channel, event.channel)) continue;
            ApplyMIDIController(*c, event.velocity, event.channel, controllersource::kAftertouch);
        }
    } catch (const KException&) {}
}

void KPluginControllers::ApplyNoteValue(int32_t row, double value) {
    KParameter* target = Target(row);
    if (target == nullptr) return;
    owner_.ApplyControllerValue(row, value);
    target->SetNormalizedValue(value);
    owner_.SetParameterValue(row, value);
}

void KPluginControllers::ProcessPitchBend(int32_t channel, double bend) {
    try {
        if (controllersEnabled) {
            for (const auto& c : controllers_) {
                if (!c->Enabled().Get() || c->ResolvedSource(MainTable()) != controllersource::kPitchBend) continue;
                if (!AcceptsChannel(c->channel, channel)) continue;
                ApplyMIDIController(*c, bend / 2.0 + 0.5, channel, controllersource::kPitchBend);
            }
        }
        if (!noteControllersEnabled || heldNotes_ <= 0) return;
        for (const auto& n : noteControllers_) {
            if (!n->Enabled().Get() || !(n->channel == 0 || n->channel == channel + 1) || !n->IsPitchMode()) continue;
            double v = 0.0;
            if (n->MapNote(lastNote_, bend, v)) ApplyNoteValue(n->GetTarget(), v);
        }
    } catch (const KException&) {}
}

void KPluginControllers::ProcessNote(const KMIDINoteEvent& event, double currentBend) {
    if (event.note < 0 || event.kind == KMIDINoteEvent::kPressure) return;
    const bool on = event.kind == KMIDINoteEvent::kNoteOn;
    const int32_t ch = event.channel & 15;
    const int32_t k = event.note;
    try {
        if (on) currentChannel_ = ch;
        if (controllersEnabled) {
            for (const auto& c : controllers_) {
                if (!c->Enabled().Get() || !(c->channel == 0 || c->channel == ch + 1)) continue;
                const int32_t source = c->ResolvedSource(MainTable());
                double x = 0.0;
                switch (source) {
                case controllersource::kVelocity: x = event.velocity; break;
                case controllersource::kVelocityOn:
                    if (!on) continue;
                    x = event.velocity;
                    break;
                case controllersource::kNoteOnOff: x = on ? 1.0 : 0.0; break;
                case controllersource::kNoteIndex: x = k / 127.0; break;
                case controllersource::kNoteIndexOn:
                    if (!on) continue;
                    x = k / 127.0;
                    break;
                default: continue;
                }
                ApplyMIDIController(*c, x, ch, source);
            }
        }
        if (!noteControllersEnabled) return;
        heldNotes_ += on ? 1 : -1;
        for (const auto& n : noteControllers_) {
            if (!n->Enabled().Get() || !(n->channel == 0 || n->channel == ch + 1)) continue;
            const double low = n->Value().Value().Get();
            const double high = n->MaxValue().Value().Get();
            const bool sameKey = k == n->note;
            const bool sameClass = k % 12 == ((n->note % 12) + 12) % 12;
            double v = 0.0;
            bool apply = false;
            switch (static_cast<KNoteControllerMode>(n->mode)) {
            case KNoteControllerMode::OnOff:
            case KNoteControllerMode::OnOffAllOctaves:
                apply = n->mode == static_cast<int32_t>(KNoteControllerMode::OnOff) ? sameKey : sameClass;
                v = on ? high : low;
                break;
            case KNoteControllerMode::Switch:
            case KNoteControllerMode::SwitchAllOctaves: {
                apply = on && (n->mode == static_cast<int32_t>(KNoteControllerMode::Switch) ? sameKey : sameClass);
                const KParameter* target = Target(n->GetTarget());
                v = target != nullptr && target->GetNormalizedValue() >= 0.5 ? low : high;
                break;
            }
            case KNoteControllerMode::Key:
            case KNoteControllerMode::KeyInOctave:
            case KNoteControllerMode::Linear:
            case KNoteControllerMode::Logarithmic:
                if (on) {
                    apply = n->MapNote(k, currentBend, v);
                    lastNote_ = k;
                }
                break;
            case KNoteControllerMode::Velocity:
            case KNoteControllerMode::VelocityOn:
            case KNoteControllerMode::VelocityOff: {
                const bool kind = n->mode == static_cast<int32_t>(KNoteControllerMode::Velocity) ||
                                  (n->mode == static_cast<int32_t>(KNoteControllerMode::VelocityOn) && on) ||
                                  (n->mode == static_cast<int32_t>(KNoteControllerMode::VelocityOff) && !on);
                apply = kind && n->noteMin <= k && k <= n->noteMax;
                v = low + (high - low) * event.velocity;
                break;
            }
            default: break;
            }
            if (apply) ApplyNoteValue(n->GetTarget(), v);
        }
    } catch (const KException&) {}
}

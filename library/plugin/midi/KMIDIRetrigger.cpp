#include "plugin/midi/KMIDIRetrigger.h"

#include "core/locks/KReadLockHold.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"

#include <cmath>

namespace {

void StoreRetriggerBool(KXmlNode& node, bool writing, const KXmlName& key, bool& field, bool fallback) {
    if (writing) {
        if (field == fallback) return;
        KVariant v;
        v.SetInt8(field ? 1 : 0);
        node.SetAttribute(key, v);
    } else {
        field = node.HasAttribute(key) ? node.GetAttribute().GetBool() != 0 : fallback;
    }
}

void StoreRetriggerDouble(KXmlNode& node, bool writing, const KXmlName& key, double& field, double fallback) {
    if (writing) {
        if (std::fabs(field - fallback) <= 1e-10) return;
        KVariant v;
        v.SetDouble(field);
        node.SetAttribute(key, v);
    } else {
        field = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : fallback;
    }
}

void StoreRetriggerInt(KXmlNode& node, bool writing, const KXmlName& key, int32_t& field, int32_t fallback) {
    if (writing) {
        if (field == fallback) return;
        KVariant v;
        v.SetInteger(field);
        node.SetAttribute(key, v);
    } else {
        field = node.HasAttribute(key) ? node.GetAttribute().GetInteger() : fallback;
    }
}

}  // namespace

KMIDIRetrigger::KMIDIRetrigger() { SetName(KString("MIDI reset - (Re)Trigger")); }

void KMIDIRetrigger::ProcessNote(KMIDINoteEvent& event) {
    // Waits for the lock once, as a fence against a settings change; the
    // decision itself reads plain fields.
    { const KReadLockHold fence(lock_); }
    const KRetriggerSettings& s = settings_;
    if (!s.enabled) return;
    if (event.kind == KMIDINoteEvent::kNoteOn) {
        if (!s.noteOn || (s.noteOnOnlyFirst && event.channelCount > 1)) return;
    } else if (event.kind == KMIDINoteEvent::kNoteOff) {
        if (!s.noteOff || (s.noteOffOnlyLast && event.channelCount != 0)) return;
    } else {
        return;
    }
    if (event.note < s.minNote || event.note > s.maxNote) return;
    if (s.channel > 0 && s.channel != event.channel + 1) return;
    if (!(s.minVelocity - 1e-10 <= event.velocity && event.velocity - 1e-10 <= s.maxVelocity)) return;
    Retrigger();
}

void KMIDIRetrigger::Store(KXmlNode& node, const KStoreContext& context) {
    const bool w = context.IsStoring();
    KRetriggerSettings& s = settings_;
    StoreRetriggerBool(node, w, "Enabled", s.enabled, false);
    StoreRetriggerBool(node, w, "NoteOn", s.noteOn, true);
    StoreRetriggerBool(node, w, "NoteOnOnlyFirst", s.noteOnOnlyFirst, false);
    StoreRetriggerBool(node, w, "NoteOff", s.noteOff, false);
    StoreRetriggerBool(node, w, "NoteOffOnlyLast", s.noteOffOnlyLast, false);
    StoreRetriggerDouble(node, w, "MinVelocity", s.minVelocity, 0.0);
    StoreRetriggerDouble(node, w, "MaxVelocity", s.maxVelocity, 1.0);
    StoreRetriggerInt(node, w, "Channel", s.channel, 0);
    StoreRetriggerInt(node, w, "MinNote", s.minNote, 0);
    StoreRetriggerInt(node, w, "MaxNote", s.maxNote, 127);
    StoreRetriggerDouble(node, w, "Phase", s.phase, 0.0);
    StoreRetriggerBool(node, w, "SingleShot", s.singleShot, false);
    StoreRetriggerBool(node, w, "SingleShotReset", s.singleShotReset, true);
}

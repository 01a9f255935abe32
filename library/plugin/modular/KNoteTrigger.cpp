#include "plugin/modular/KNoteTrigger.h"

#include "platform/system/MillisecondClock.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Seeded from the millisecond clock when the program loads.
std::atomic<uint64_t> gSeed{platform::TimeGetTime()};

}  // namespace

void SeedTriggerRandom(uint64_t seed) { gSeed.store(seed & ((uint64_t{1} << 48) - 1), std::memory_order_relaxed); }

double DrawTriggerRandom() {
    const uint64_t next = (gSeed.load(std::memory_order_relaxed) * 25214903917ull + 11u) & ((uint64_t{1} << 48) - 1);
    gSeed.store(next, std::memory_order_relaxed);
    const uint64_t high = next >> 16;
    return high == 4294967295ull ? 0.0 : static_cast<double>(high) / 4294967295.0;
}

KNoteTriggerResult EvaluateNoteTrigger(const KNoteTriggerSettings& settings, KNoteTriggerMemory& memory,
                                       const KMIDINoteEvent& event, uint32_t nowMs, double (*draw)()) {
    KNoteTriggerResult result;
    if (event.note < 0) return result;  // int8: the note is at most 127
    const std::size_t note = static_cast<std::size_t>(event.note);
    const bool on = event.kind == KMIDINoteEvent::kNoteOn;
    if (on && settings.probability < 0.9999999999 && draw != nullptr && settings.probability < draw()) {
        result.action = KNoteTriggerAction::Withhold;
        return result;
    }
    if (on) {
        memory.noteOnVelocity[note] = static_cast<float>(event.velocity);
        memory.noteOnTime[note] = nowMs;
        result.action = settings.noteOn ? KNoteTriggerAction::Pass : KNoteTriggerAction::Withhold;
        return result;
    }
    if (event.kind != KMIDINoteEvent::kNoteOff || !settings.noteOff) return result;

    KMIDINoteEvent copy = event;
    copy.kind = KMIDINoteEvent::kNoteOn;
    if (settings.velocityOverride || copy.velocity < 1e-5) {
        double v = 0.0;
        if (settings.velocitySource == 2) {
            v = settings.velocityRate * 0.001 * static_cast<double>(nowMs - memory.noteOnTime[note]);
            if (v < 0.0) v += 1.0;
            v = std::clamp(v, 0.0, 1.0);
        } else if (settings.velocitySource == 1) {
            v = 1.0;
        } else {
            v = memory.noteOnVelocity[note];
        }
        copy.velocity = v;
    }
    result.action = KNoteTriggerAction::Trigger;
    result.noteOn = copy;
    result.noteOff[0] = static_cast<uint8_t>(0x80 | (static_cast<uint8_t>(event.channel) & 0x0F));
    result.noteOff[1] = static_cast<uint8_t>(note);
    result.noteOff[2] = static_cast<uint8_t>(std::clamp(std::lrint(copy.velocity * 127.0), 0L, 127L));
    result.noteOff[3] = 1;
    return result;
}

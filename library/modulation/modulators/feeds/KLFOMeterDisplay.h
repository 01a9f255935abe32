#pragma once
// KLFOMeterDisplay: one of a modulator's two meter displays (the
// follower's and the envelope's): the meter display (KTimeGraph) whose
// settings are stored in "Meters2", and, while an editor shows it, the two
// feeds that fill it: a held level meter of the modulator's level with its
// history ("Level": children "LevelM" and "LevelT") and the band history of
// the modulator's output ("Output": child "OutputT").
//
// Threads: Attach and Detach run on the settings side under the modulator's
// section lock, which Feed's caller only tries on the audio thread, so a
// feed is never made or dropped while a block writes into it. Feed makes no
// heap call.
#include <memory>

#include "modulation/modulators/feeds/KBandHistoryFeed.h"
#include "modulation/modulators/feeds/KLevelFeeds.h"
#include "plugin/meters/KTimeGraph.h"

class KLFOMeterDisplay {
public:
    // A modulator's display shows one channel, its value.
    static constexpr int32_t kChannels = 1;

    explicit KLFOMeterDisplay(KLevelSourceScale scale) : scale_(scale) {}

    KTimeGraph& Graph() { return graph_; }
    const KTimeGraph& Graph() const { return graph_; }

    // The feeds made with the editor's factory and handed to container
    // (which registers their objects with the display), the display told
    // its channel and rate and turned active (applying a state read while
    // it was not). Again while attached: nothing.
    void Attach(KMeterFactory& factory, KMeterContainer& container, double sampleRate);
    // The editor goes: the display keeps its members' state for the next
    // write, drops its members and turns inactive; the feeds go.
    void Detach();
    bool IsAttached() const { return level_ != nullptr; }

    // Audio thread: one block of count samples, the modulator's level
    // (linear) and its output (-1..1), each only while a display wants it.
    void Feed(double level, double output, int32_t count);

    // Every setting back to its default (a modulator that a state does not
    // mention).
    void ResetSettings() { graph_.ResetSettings(); }

private:
    KLevelSourceScale scale_;
    KTimeGraph graph_{kChannels};
    std::unique_ptr<KHeldLevelFeed> level_;
    std::unique_ptr<KBandHistoryFeed> band_;
};

// The editor's idle update of a modulator: one pending change event of its
// shape generator at most, only while positions are shown and someone
// listens; reached through the plug-in's own idle update.
#include <gtest/gtest.h>

#include "core/events/KEvent.h"
#include "core/events/KEventReceiver.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "support/AttachedMultiParameterPlugin.h"

namespace {

struct Listener : KEventReceiver {
    int OnUpdated(const KEventPayload&) { return 0; }
};

// Restores the process-wide flag.
struct ShowPositions {
    explicit ShowPositions(bool on) : was_(KSignalGenerator::GetShowHighlightPosition()) {
        KSignalGenerator::SetShowHighlightPosition(on);
    }
    ~ShowPositions() { KSignalGenerator::SetShowHighlightPosition(was_); }
    bool was_;
};

TEST(KLFOUpdate, PostsOneEventWhileShownAndListened) {
    struct Case {
        bool shown;
        bool listened;
        int32_t pending;
    };
    for (const Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
        ShowPositions show(c.shown);
        Listener listener;
        KLFO lfo;
        if (c.listened) lfo.Generator().OnUpdated.AddHandler(&listener, &Listener::OnUpdated);
        lfo.ProcessUpdate();
        lfo.ProcessUpdate();
        EXPECT_EQ(lfo.Generator().OnUpdated.PendingCount(), c.pending) << c.shown << c.listened;
        lfo.Generator().OnUpdated.CancelPending();
    }
}

TEST(KLFOUpdate, ThePlugInsIdleUpdateReachesItsModulators) {
    ShowPositions show(true);
    testsupport::AttachedMultiParameterPlugin a(1,
                                                [](testsupport::MultiParameterPlugin& p) { p.Multi().Modulators(3); });
    Listener listener;
    KLFO& lfo = a.plugin->Multi().GetModulators()->At(2);
    lfo.Generator().OnUpdated.AddHandler(&listener, &Listener::OnUpdated);
    a.plugin->ProcessUpdate();
    EXPECT_EQ(lfo.Generator().OnUpdated.PendingCount(), 1);
    lfo.Generator().OnUpdated.CancelPending();
}

}  // namespace

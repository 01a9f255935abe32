#pragma once
// The sync groups through which modulators of one plug-in tree share one
// rate and phase per sub-block: the first modulator of a group that runs
// with a rate leads, the others take its rate and start phase. Four groups
// live in the tree's top context; they are reset before every sub-block.
#include <cstdint>

struct KSyncGroup {
    bool leader = false;
    int32_t members = 0;
    int32_t leaderMark = 0;
    double startPhase = 0.0;
    double endPhase = 0.0;
    double rate = 0.0;
};

// The reset before a sub-block.
void ResetSyncGroup(KSyncGroup& group);
// One modulator's turn over n samples: phase and rate may be replaced by the
// group's; true when a follower's own rate differed from the group's.
bool ShareSyncGroupRate(KSyncGroup& group, double& phase, double& rate, int32_t n);

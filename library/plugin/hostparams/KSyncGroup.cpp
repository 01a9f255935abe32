#include "plugin/hostparams/KSyncGroup.h"

#include <cmath>

namespace {

double Frac(double y) { return y - std::floor(y); }

}  // namespace

void ResetSyncGroup(KSyncGroup& g) {
    if (g.members < g.leaderMark) g.leader = false;
    g.startPhase = g.endPhase;
    g.rate = 0.0;
    g.members = 0;
}

bool ShareSyncGroupRate(KSyncGroup& g, double& phase, double& rate, int32_t n) {
    bool mayLead;
    if (g.members == g.leaderMark) {
        g.leaderMark = 0;
        g.leader = false;
        mayLead = true;
    } else {
        mayLead = !g.leader;
    }
    const bool changed = std::fabs(g.rate - rate) >= 1e-10;
    bool result;
    if (changed && mayLead) {
        g.leader = true;
        g.leaderMark = g.members;
        g.rate = rate;
        g.startPhase = phase;
        g.endPhase = Frac(n * rate + phase);
        result = false;
    } else {
        rate = g.rate;
        if (g.members > 0) {
            phase = g.startPhase;
        } else {
            g.startPhase = phase;
            g.endPhase = Frac(n * rate + phase);
        }
        result = changed;
    }
    ++g.members;
    return result;
}

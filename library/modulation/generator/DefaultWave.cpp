#include "modulation/generator/DefaultWave.h"

#include <cmath>

#include "dsp/envelopes/KEnvelope.h"

namespace {
constexpr double kWave[4][2] = {{0.0, 0.0}, {0.25, 1.0}, {0.75, -1.0}, {1.0, 0.0}};
}

void SetDefaultWave(KEnvelope& envelope) {
    envelope.FreePoints();
    envelope.AdvanceChangeCounter();
    envelope.SetLine(0.0, 0.0);
    for (int32_t i = 0; i < envelope.GetPointCount(); ++i) envelope.GetPoint(i).flags |= kEnvelopePointProtected;
    envelope.minY = -1.0;
    envelope.InsertPoint(1, KEnvelopePoint(0.25, 1.0, 0.0));
    envelope.InsertPoint(2, KEnvelopePoint(0.75, -1.0, 0.0));
    envelope.RefreshParameterCopy();
    envelope.AdvanceChangeCounter();
}

bool IsDefaultWave(const KEnvelope& envelope) {
    if (envelope.GetPointCount() != 4) return false;
    for (int32_t i = 0; i < 4; ++i) {
        const KEnvelopePoint& p = envelope.GetPoint(i);
        if (std::fabs(p.x - kWave[i][0]) >= 1e-10 || std::fabs(p.y - kWave[i][1]) >= 1e-10) return false;
    }
    return true;
}

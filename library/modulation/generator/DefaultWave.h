#pragma once
// The default shape of a generator's drawn envelope: (0, 0), (0.25, 1),
// (0.75, -1), (1, 0) on the Y range -1..1, both end points fixed and
// protected.
class KEnvelope;

void SetDefaultWave(KEnvelope& envelope);
// Exactly those four points, each coordinate within 1e-10.
bool IsDefaultWave(const KEnvelope& envelope);

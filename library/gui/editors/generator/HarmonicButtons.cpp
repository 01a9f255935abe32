#include "gui/editors/generator/HarmonicButtons.h"

#include "modulation/generator/KSignalGenerator.h"

int32_t HarmonicButtonCode(int32_t harmonic, bool phase) {
    if (harmonic < 2 || harmonic > 1 + kgenerator::kSpeedHarmonicCount) return -1;
    return 2 * (harmonic - 2) + (phase ? 1 : 0);
}

void DispatchHarmonicButtonChange(KSignalGenerator& generator, int64_t code) {
    if (code < 0 || code >= 2 * kgenerator::kSpeedHarmonicCount) return;
    const KHarmonicEdit edit{nullptr, &generator, static_cast<int32_t>(code / 2)};
    (code % 2 == 0 ? generator.OnHarmonicEdited : generator.OnHarmonicPhaseEdited).ExecuteImmediately(&edit);
}

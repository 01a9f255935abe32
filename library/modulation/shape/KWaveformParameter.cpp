#include "modulation/shape/KWaveformParameter.h"

#include "modulation/generator/WaveformTables.h"

KString KWaveformParameter::GetText() const { return WaveformValueText(Value().Get()); }

KString KWaveformParameter::FormatValue(double normalized) const {
    return WaveformValueText(Value().NormalizedToValue(normalized));
}

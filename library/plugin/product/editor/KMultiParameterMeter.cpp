#include "plugin/product/editor/KMultiParameterMeter.h"

#include "modulation/multiparameters/KMultiParameter.h"

#include <algorithm>

KMultiParameterMeterBar::KMultiParameterMeterBar(KMultiParameter& multi, bool down, uint32_t colour1, uint32_t colour2)
    : multi_(multi), down_(down) {
    colorOverride[0] = colour1;
    colorOverride[1] = colour2;
}

void KMultiParameterMeterBar::Refresh() {
    const double v = std::clamp(multi_.Value().GetNormalizedValue(), 0.0, 1.0);
    low = down_ ? 1.0 - v : 0.0;
    high = down_ ? 1.0 : v;
}

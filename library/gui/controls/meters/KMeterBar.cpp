#include "gui/controls/meters/KMeterBar.h"

#include "gui/controls/meters/KMeterControl.h"

#include <algorithm>

template <int32_t Pieces>
void KSteppedMeterBar<Pieces>::Paint(KMeterControl& meter, KDrawer& drawer) {
    for (int32_t k = 0; k < Pieces; ++k) {
        if (k > 0 && !(high > threshold[k - 1])) return;
        const double from = k > 0 ? std::max(low, threshold[k - 1]) : low;
        const double to = k < Pieces - 1 ? std::min(high, threshold[k]) : high;
        KColor colour = meter.BarColor(drawer, colorIndex[k], colorOverride[k]);
        meter.PaintRange(drawer, from, to, colour);
    }
}

template class KSteppedMeterBar<2>;
template class KSteppedMeterBar<3>;

KTwoLevelMeterBar::KTwoLevelMeterBar() {
    colorIndex[0] = 1;
    colorIndex[1] = 2;
    colorOverride[0] = colorOverride[1] = 0x00FFFFFFu;
    threshold[0] = 0.5;
}

KThreeLevelMeterBar::KThreeLevelMeterBar() {
    colorIndex[0] = colorIndex[1] = 1;
    colorIndex[2] = 2;
    colorOverride[0] = colorOverride[1] = colorOverride[2] = 0x00FFFFFFu;
    threshold[0] = 1.0 / 3.0;
    threshold[1] = 2.0 / 3.0;
}

#include "gui/graphs/eq/EqGraphSupport.h"

#include "core/text/formatting/KStringFormatter.h"
#include "dsp/eq/FormatValue2.h"
#include "dsp/eq/KEqBand.h"

#include <cmath>

KString FormatBandQ(const KEqBand& band) {
    KString q;
    FormatValue2(q, band.q);
    KString text("Q ");
    text.Append(q);
    return text;
}

KString FormatDynamicGain(const KEqBand& band) {
    return KStringFormatter::Format("Dynamic gain {0;+.2} dB", band.dynamics ? band.dynamics->depth : 0.0);
}

#include "plugin/parameters/eq/KEqBandQValue.h"

#include <algorithm>
#include <cmath>

#include "core/text/formatting/KValueText.h"
#include "dsp/eq/band/KEqBandTypes.h"

namespace {
// Design types whose width reads as a Q: 0, 1, 6, 7 and 11 to 17.
constexpr uint32_t kQDesigns = 0x3f8c3;
}  // namespace

bool KEqBandQValue::ShowsPercent(const KEqBand* band) {
    if (band == nullptr || band->variant != KEqVariant::Compressor) return false;
    return ((kQDesigns >> CompressorDesignType(band->type)) & 1u) == 0;
}

KString KEqBandQValue::FormatValue(double position) const {
    const double w = NormalizedToValue(position);
    return ShowsPercent(band_) ? FormatPercent(w) : FormatQ(w);
}

double KEqBandQValue::ParseToNormalized(const KString& text) const {
    if (!ShowsPercent(band_)) return KValueQ::ParseToNormalized(text);
    const double w = text.ToDouble() * 0.01;
    return ValueToNormalized(std::isnan(w) ? 0.0 : std::clamp(w, 0.0, 1.0));
}

bool KEqBandQValue::SetText(const KString& text) {
    const double before = Get();
    Set(NormalizedToValue(ParseToNormalized(text)));
    Validate();
    return std::fabs(Get() - before) >= 1e-10;
}

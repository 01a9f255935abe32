#include "plugin/values/units/KValueLogFrequency.h"

#include <cmath>

#include "core/text/formatting/KValueText.h"
#include "plugin/values/base/KValueEditorHost.h"

KString KValueLogFrequency::GetText() const { return FormatFrequency(std::pow(10.0, Get())); }

bool KValueLogFrequency::SetText(const KString& text) {
    const double hz = ParseFrequency(text);
    if (!(hz > 0.0) || !std::isfinite(hz)) return false;
    return StoreValidated(std::log10(hz));
}

KString KValueLogFrequency::FormatValue(double position) const {
    return FormatFrequency(std::pow(10.0, NormalizedToValue(position)));
}

double KValueLogFrequency::ParseToNormalized(const KString& text) const {
    const double hz = ParseFrequency(text);
    if (!(hz > 0.0) || !std::isfinite(hz)) return 0.0;
    return ValueToNormalized(std::log10(hz));
}

bool KValueLogFrequency::SetFromPeriod(double seconds) {
    if (!(seconds > 1e-10) || !std::isfinite(seconds)) return false;
    StoreValidated(std::log10(1.0 / seconds));
    return true;
}

void KValueLogFrequency::AddValueEditor(KValueEditorHost& host) const { OfferNoteEntryPanel(host, GetMin(), GetMax()); }

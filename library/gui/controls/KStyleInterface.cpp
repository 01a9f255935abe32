#include "gui/controls/KStyleInterface.h"

#include "core/errors/KException.h"

#include <algorithm>
#include <cmath>

int32_t ScaledUnits(int32_t units, double scale) {
    const double value = std::nearbyint(units * scale);
    if (!(value == value)) return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

void KStyleInterface::GetDescriptor(KStyleDescriptor& out) { out = KStyleDescriptor{}; }

// The root holds no library: both operations belong to styles that do.
void KStyleInterface::LoadResources(KStream& /*stream*/) {
    throw KException(KString("Style resources have not been loaded."));
}

void KStyleInterface::SaveResources(KStream& /*stream*/) {
    throw KException(KString("Style resources have not been loaded."));
}

KString KStyleInterface::GetStylesFolder() { return stylesFolder_; }

KStyleInterface* KStyleInterface::Clone() { throw KException(KString("Service \"Clone style\" is not implemented.")); }

int32_t StyleUnitsAtScale(int32_t units, double scale) {
    return std::fabs(scale - 1.0) < 0.01 ? units : ScaledUnits(units, scale);
}

int32_t KStyleInterface::ToPixelsX(int32_t units) const { return StyleUnitsAtScale(units, scale_); }

int32_t KStyleInterface::ToPixelsY(int32_t units) const { return StyleUnitsAtScale(units, scale_); }

int32_t KStyleInterface::ScalePixels(int32_t pixels) const { return ScaledUnits(pixels, GetScale()); }

int32_t KStyleInterface::GetInputMetric(int32_t metric) const {
    // The system's usual double-tap distance and a finger's width for the
    // two-finger tap.
    switch (metric) {
    case 16: return ScalePixels(8);
    case 150: return ScalePixels(40);
    default: return 0;
    }
}

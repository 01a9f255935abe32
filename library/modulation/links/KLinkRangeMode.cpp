#include "modulation/links/KLinkRangeMode.h"

#include <algorithm>

double ApplyLinkRange(int32_t mode, double h, double r, double m, double b) {
    const double u = (b + 1.0) * 0.5;
    double y = h;
    switch (static_cast<KLinkRangeMode>(mode)) {
    case KLinkRangeMode::Centred: y = h + b * std::min(std::min(h, 1.0 - h), r * 0.5); break;
    case KLinkRangeMode::CentredFull: {
        const double half = r * 0.5;
        // Not std::clamp: with r above 1 the bounds cross, and the lower one wins.
        const double centre = std::max(std::min(h, 1.0 - half), half);
        y = centre + b * half;
        break;
    }
    case KLinkRangeMode::Upward: y = h + u * std::min(r, 1.0 - h); break;
    case KLinkRangeMode::Downward: y = h - u * std::min(r, h); break;
    case KLinkRangeMode::ToMaxValue: y = h + u * (m - h); break;
    }
    return ClampUnit(y);
}

#include "multiband/analyzer/curves/StoreComparisonCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/filters/ResampleLinear.h"
#include "io/xml/KXmlNode.h"

namespace analyzerstore {

void StoreComparisonCurve(KXmlNode& node, const KStoreContext& context, std::array<float, kComparisonPoints>& curve) {
    if (context.IsStoring()) {
        node.SetValueData(curve.data(), static_cast<std::int64_t>(sizeof(float)) * kComparisonPoints, false);
        return;
    }
    std::vector<float> stored(kMaxStoredComparisonPoints, 0.0f);
    const std::int64_t got =
        node.GetValueData(stored.data(), static_cast<std::int64_t>(stored.size() * sizeof(float)), false, 1);
    const auto count = static_cast<int32_t>(got / static_cast<std::int64_t>(sizeof(float)));
    // Less than one value stored: no curve to take, the one shown stays.
    if (count < 1) return;
    // A value that is not a number or infinite has no level to show: it
    // reads as silence, before the stretch, so it spreads to no neighbour.
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(stored[static_cast<size_t>(i)])) stored[static_cast<size_t>(i)] = 0.0f;
    }
    if (count != kComparisonPoints) ResampleLinear(stored.data(), count, kComparisonPoints);
    std::copy(stored.begin(), stored.begin() + kComparisonPoints, curve.begin());
}

}  // namespace analyzerstore

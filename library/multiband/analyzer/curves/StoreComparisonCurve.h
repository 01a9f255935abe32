#pragma once
// The analyzer's comparison curve as the binary value of its element: 1024
// single-precision linear amplitudes, uncompressed. A stored curve of another
// length is resampled to 1024 points.
#include <array>

class KXmlNode;
struct KStoreContext;

namespace analyzerstore {

constexpr int kComparisonPoints = 1024;
// The longest stored curve read; a longer value is read up to it.
constexpr int kMaxStoredComparisonPoints = 65536;

// Reading: a value of fewer than 4 bytes (none included) leaves the curve as
// it is; values that are not finite read as 0.
void StoreComparisonCurve(KXmlNode& node, const KStoreContext& context, std::array<float, kComparisonPoints>& curve);

}  // namespace analyzerstore

#include "plugin/state/KEditorSize.h"

#include <algorithm>
#include <cmath>

namespace {

// The scaled length, rounded half to even and kept inside the int32 range.
int32_t Scaled(int32_t length, double zoom) {
    const double scaled = std::nearbyint(static_cast<double>(length) * zoom);
    return static_cast<int32_t>(std::clamp(scaled, 0.0, 2147483647.0));
}

}  // namespace

bool ComputeEditorSize(const KEditorSizeRequest& request, KEditorSize& size) {
    if (request.width < 1 || request.height < 1) return false;
    if (!std::isfinite(request.zoom) || request.zoom <= 0.0) return false;
    int32_t w = Scaled(request.width, request.zoom);
    int32_t h = Scaled(request.height, request.zoom);
    if (request.keepMinimum) {
        w = std::max(w, request.minWidth);
        h = std::max(h, request.minHeight);
    }
    if (request.workWidth > 0) w = std::min(w, request.workWidth);
    if (request.workHeight > 0) h = std::min(h, request.workHeight);
    size.width = w;
    size.height = h;
    return true;
}

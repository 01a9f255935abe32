#include "gui/graphs/editor/KCornerLayout.h"

#include "gui/controls/KControl.h"

#include <algorithm>

namespace {

KSize OuterSizeOf(const KControl* control) {
    if (!control || !control->IsVisible()) return KSize{0, 0};
    const KSize size = control->GetEffectiveSize();
    const KPoint border = control->GetEffectiveBorder();
    return KSize{std::max(control->GetMinimalWidth(), size.width) + 2 * border.x,
                 std::max(control->GetMinimalHeight(), size.height) + 2 * border.y};
}

}  // namespace

KSize KCornerLayout::Strips() const {
    const KControl* bottom = items_.size() > 0 ? items_[0] : nullptr;
    const KControl* right = items_.size() > 1 ? items_[1] : nullptr;
    return KSize{OuterSizeOf(right).width, OuterSizeOf(bottom).height};
}

void KCornerLayout::Place(KRect& rect, KControl*) {
    const KSize strips = Strips();
    if (!items_.empty() && items_[0]->IsVisible())
        items_[0]->PlaceInRect(
            KRect{rect.left, rect.bottom - strips.height + 1, rect.right - strips.width, rect.bottom});
    if (items_.size() > 1 && items_[1]->IsVisible())
        items_[1]->PlaceInRect(KRect{rect.right - strips.width + 1, rect.top, rect.right, rect.bottom - strips.height});
    rect.right -= strips.width;
    rect.bottom -= strips.height;
}

void KCornerLayout::Measure(KControl*, KLayoutMeasure& measure) {
    const KSize strips = Strips();
    measure.extent.width += strips.width;
    measure.extent.height += strips.height;
}

KLayout* KCornerLayout::CloneFor(KControl* owner, const ControlMap& map) const {
    auto* copy = new KCornerLayout(owner);
    copy->AddMappedControls(*this, map);
    return copy;
}

// KScale::Layout: which labels of a scale are written on an axis, where, and
// which positions get only a tick. The further the view is zoomed in, the
// more label levels are shown; the first and last label are always kept,
// and two written labels never come closer than the style's gap. Placement
// is greedy in level order, so a major label always wins over a middle one.
#include "gui/graphs/scales/KScaleLayout.h"

#include "core/locks/KLockGuard.h"
#include "gui/graphs/scales/KScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct KPlaced {
    double pixel;
    int32_t start;
    int32_t end;
};

}  // namespace

bool KScale::Layout(KDrawer& drawer, const KRect& axis, int32_t orientation, KScaleLayout& result,
                    const KScaleLabelStyle& style, double viewStart, double viewEnd, int64_t colour) {
    KLockGuard hold(lock_);
    const int32_t count = labels_.Count();
    if (count == 0) return false;

    const bool horizontal = orientation == 1;
    const bool whole = std::fabs(viewStart) <= kScaleTolerance && std::fabs(viewEnd - 1.0) <= kScaleTolerance;
    const double width = viewEnd - viewStart;
    int32_t shown = 0;
    if (!whole) shown = width > 0.5 ? 0 : width > 0.25 ? 1 : width > 0.1 ? 2 : 3;
    auto map = [&](double p) { return whole ? p : (p - viewStart) / width; };

    for (int32_t i = 0; i < count; ++i) {
        KScaleLabel& label = *labels_[i];
        if (label.level > shown) continue;
        if (!style.showText) {
            label.extent = 0;
            continue;
        }
        if (colour != -1) {
            KTextLabelData& data = label.label.Edit();
            data.colourIndex = -1;
            data.explicitColour = KColor(static_cast<uint32_t>(colour));
        }
        int32_t w = 0, h = 0;
        if (const KTextLabelData* data = label.label.Data()) data->GetSize(drawer, w, h);
        label.extent = horizontal ? w : h;
    }

    const double from = horizontal ? axis.left : 0.0;
    const double to = horizontal ? axis.right : static_cast<double>(axis.bottom) - axis.top;
    auto pixelOf = [&](double p) { return map(p) * (to - from) + from; };

    std::vector<KPlaced> placed;
    placed.reserve(8);
    std::vector<KScaleTick> ticks;

    // The placed copy keeps start and end where the finish expects them:
    // left and right on a horizontal axis, top and bottom on a vertical one.
    auto emit = [&](const KScaleLabel& label, double pixel, int32_t start, int32_t end) {
        auto* copy = new KPlacedScaleLabel{label.label,         pixel,        label.position,
                                           map(label.position), label.extent, KRect::Empty()};
        if (horizontal) {
            copy->area.left = start;
            copy->area.right = end;
        } else {
            copy->area.top = start;
            copy->area.bottom = end;
        }
        result.labels.AddOwned(copy);
    };
    auto inView = [&](int32_t start, int32_t end) { return start <= to && end >= from; };
    auto addTick = [&](const KScaleLabel& label) {
        const double m = map(label.position);
        if (!whole && !(m >= 0.0 && m < 1.0)) return;
        ticks.push_back({0.0, label.position});
    };

    int32_t candidates = 0;
    {
        KScaleLabel& first = *labels_[0];
        first.mapped = map(first.position);
        first.pixel = pixelOf(first.position);
        const auto start = static_cast<int32_t>(first.pixel);
        const int32_t end = start + first.extent - 1;
        placed.push_back({first.pixel, start, end});
        emit(first, first.pixel, start, end);
        if (inView(start, end)) ++candidates;
    }
    if (count >= 2) {
        KScaleLabel& last = *labels_[count - 1];
        last.mapped = map(last.position);
        last.pixel = pixelOf(last.position);
        const auto end = static_cast<int32_t>(last.pixel);
        const int32_t start = end - last.extent + 1;
        placed.push_back({last.pixel, start, end});
        emit(last, last.pixel, start, end);
        if (inView(start, end)) ++candidates;
    }
    if (count >= 3) {
        for (int32_t level = 0; level <= shown + 1; ++level) {
            for (int32_t i = 1; i < count - 1; ++i) {
                KScaleLabel& label = *labels_[i];
                if (label.level != level) continue;
                label.mapped = map(label.position);
                label.pixel = pixelOf(label.position);
                if (level == shown + 1) {
                    addTick(label);
                    continue;
                }
                const int32_t start = static_cast<int32_t>(label.pixel) - label.extent / 2;
                const int32_t end = start + label.extent - 1;
                if (end < from || start > to) continue;
                ++candidates;
                // The last placed entry whose pixel lies below this one.
                int32_t lo = 0, hi = static_cast<int32_t>(placed.size());
                while (lo < hi) {
                    const int32_t mid = (lo + hi) / 2;
                    if (placed[mid].pixel < label.pixel - kScaleTolerance)
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                const int32_t r = std::clamp(lo - 1, 0, static_cast<int32_t>(placed.size()) - 2);
                const KPlaced& left = placed[r];
                const KPlaced& right = placed[r + 1];
                if (start >= left.end + style.gap && end <= right.start - style.gap) {
                    placed.insert(placed.begin() + r + 1, KPlaced{label.pixel, start, end});
                    emit(label, label.pixel, start, end);
                } else {
                    addTick(label);
                }
            }
        }
    }

    for (int32_t i = 0; i < result.labels.Count(); ++i) {
        KPlacedScaleLabel& label = *result.labels[i];
        if (horizontal) {
            label.area.top = axis.top;
            label.area.bottom = axis.bottom;
        } else {
            const int32_t start = label.area.top, end = label.area.bottom;
            label.area.left = axis.left;
            label.area.right = axis.right;
            label.pixel = axis.bottom - label.pixel;
            label.area.top = axis.bottom - end;
            label.area.bottom = axis.bottom - start;
        }
    }
    result.ticks.Resize(result.ticks.Count() + static_cast<int32_t>(ticks.size()));
    for (KScaleTick tick : ticks) {
        const double m = map(tick.position);
        tick.pixel = horizontal ? m * (to - from) + from : axis.bottom - m * (to - from);
        result.ticks.Add(tick);
    }
    return width >= 0.2 || candidates > 3;
}

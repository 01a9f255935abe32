#include "gui/controls/KLayout.h"

#include "core/errors/KException.h"
#include "gui/controls/KControl.h"

#include <algorithm>

KLayout::KLayout(KControl* owner) : owner_(owner) {
    if (owner) owner->AddLayout(this);
}

KLayout::~KLayout() {
    for (KControl* control : items_)
        if (control->GetOwningLayout() == this) control->SetOwningLayout(nullptr);
}

void KLayout::AddControl(KControl* control) {
    if (!control || IndexOf(control) >= 0) return;
    if (KLayout* other = control->GetOwningLayout(); other && other != this) other->RemoveControl(control);
    items_.push_back(control);
    control->SetOwningLayout(this);
}

void KLayout::RemoveControl(KControl* control) {
    std::erase(items_, control);
    if (control && control->GetOwningLayout() == this) control->SetOwningLayout(nullptr);
}

KLayout* KLayout::CloneFor(KControl*, const ControlMap&) const {
    throw KException(KString("This kind of layout cannot be copied."), KException::NotImplemented);
}

void KLayout::AddMappedControls(const KLayout& source, const ControlMap& map) {
    for (const KControl* control : source.items_)
        if (KControl* counterpart = map(control)) AddControl(counterpart);
}

KLayout* KSideLayout::CloneFor(KControl* owner, const ControlMap& map) const {
    auto* copy = new KSideLayout(owner, direction_);
    copy->AddMappedControls(*this, map);
    return copy;
}

KLayout* KOccupyBorderLayout::CloneFor(KControl* owner, const ControlMap& map) const {
    auto* copy = new KOccupyBorderLayout(owner, border_[0], border_[1], border_[2], border_[3]);
    copy->AddMappedControls(*this, map);
    return copy;
}

KLayout* KGridLayout::CloneFor(KControl* owner, const ControlMap& map) const {
    auto* copy = new KGridLayout(owner, columns_);
    // The cells keep their places and spans.
    for (const Cell& cell : cells_) {
        KControl* counterpart = map(cell.control);
        if (!counterpart || copy->IndexOf(counterpart) >= 0) continue;
        copy->KLayout::AddControl(counterpart);
        copy->cells_.push_back(Cell{counterpart, cell.column, cell.row, cell.span, cell.rows, cell.advance});
    }
    copy->nextCell_ = nextCell_;
    copy->verticalFill_ = verticalFill_;
    return copy;
}

int32_t KLayout::IndexOf(const KControl* control) const {
    auto it = std::find(items_.begin(), items_.end(), control);
    return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

void KLayout::MoveItem(KControl* control, int32_t index) {
    const int32_t at = IndexOf(control);
    if (at < 0) return;
    items_.erase(items_.begin() + at);
    index = std::clamp(index, 0, static_cast<int32_t>(items_.size()));
    items_.insert(items_.begin() + index, control);
}

namespace {

// The outer size a control asks for in a layout: its minimal size (or its
// size when larger and not stretched) plus its border on both sides.
KSize OuterSize(const KControl* control) {
    const KSize size = control->GetEffectiveSize();
    const KPoint border = control->GetEffectiveBorder();
    return KSize{std::max(control->GetMinimalWidth(), size.width) + 2 * border.x,
                 std::max(control->GetMinimalHeight(), size.height) + 2 * border.y};
}

}  // namespace

// ---- side layout

void KSideLayout::Measure(KControl*, KLayoutMeasure& measure) {
    const bool row = direction_ >= 2;
    int32_t along = 0;
    int32_t across = 0;
    for (KControl* control : items_) {
        if (!control->IsVisible()) continue;
        const KSize s = OuterSize(control);
        along += (row ? s.width : s.height) + control->GetSpacing();
        across = std::max(across, row ? s.height : s.width);
    }
    if (row) {
        measure.extent.height += across;
        measure.clientMinimum.width = std::max(measure.clientMinimum.width, along);
    } else {
        measure.extent.width += across;
        measure.clientMinimum.height = std::max(measure.clientMinimum.height, along);
    }
}

void KSideLayout::Place(KRect& rect, KControl*) {
    const bool row = direction_ >= 2;
    int32_t across = 0;
    for (KControl* control : items_)
        if (control->IsVisible()) across = std::max(across, row ? OuterSize(control).height : OuterSize(control).width);
    KRect strip = rect;
    switch (direction_) {
    case 0:
        strip.right = rect.left + across - 1;
        rect.left += across;
        break;
    case 1:
        strip.left = rect.right - across + 1;
        rect.right -= across;
        break;
    case 2:
        strip.bottom = rect.top + across - 1;
        rect.top += across;
        break;
    default:
        strip.top = rect.bottom - across + 1;
        rect.bottom -= across;
        break;
    }
    int32_t at = row ? strip.left : strip.top;
    for (KControl* control : items_) {
        if (!control->IsVisible()) continue;
        const KSize s = OuterSize(control);
        const KRect cell = row ? KRect{at, strip.top, at + s.width - 1, strip.bottom}
                               : KRect{strip.left, at, strip.right, at + s.height - 1};
        control->PlaceInRect(cell);
        at += (row ? s.width : s.height) + control->GetSpacing();
    }
}

// ---- grid layout

KGridLayout::KGridLayout(KControl* owner, int32_t columns) : KLayout(owner), columns_(std::max(columns, 1)) {}

void KGridLayout::AddControl(KControl* control) {
    if (!control || IndexOf(control) >= 0) return;
    KLayout::AddControl(control);
    cells_.push_back(Cell{control, 0, 0, 1});
    Relayout();
}

void KGridLayout::RemoveControl(KControl* control) {
    KLayout::RemoveControl(control);
    std::erase_if(cells_, [&](const Cell& c) { return c.control == control; });
    Relayout();
}

void KGridLayout::Relayout() {
    // The cells below a control's own row that it covers (a row span), by
    // cell index; its own row is passed by the insertion cell.
    std::vector<bool> covered;
    const auto isCovered = [&](int32_t index) {
        return index < static_cast<int32_t>(covered.size()) && covered[static_cast<size_t>(index)];
    };
    nextCell_ = 0;
    for (Cell& cell : cells_) {
        while (isCovered(nextCell_)) ++nextCell_;
        cell.column = nextCell_ % columns_;
        cell.row = nextCell_ / columns_;
        const int32_t lastColumn = std::min(cell.column + cell.span, columns_);
        for (int32_t r = cell.row + 1; r < cell.row + cell.rows; ++r) {
            for (int32_t c = cell.column; c < lastColumn; ++c) {
                const size_t index = static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c);
                if (index >= covered.size()) covered.resize(index + 1, false);
                covered[index] = true;
            }
        }
        nextCell_ += cell.advance ? cell.span : 1;
    }
}

void KGridLayout::SetSpan(KControl* control, int32_t span, bool advance) {
    for (Cell& cell : cells_) {
        if (cell.control != control) continue;
        cell.span = std::clamp(span, 1, columns_);
        cell.advance = advance;
        Relayout();
        return;
    }
}

void KGridLayout::SetRowSpan(KControl* control, int32_t rows) {
    for (Cell& cell : cells_) {
        if (cell.control != control) continue;
        // A description's row span stays within what a grid could show.
        cell.rows = std::clamp(rows, 1, 1024);
        Relayout();
        return;
    }
}

KPoint KGridLayout::CellOf(const KControl* control) const {
    for (const Cell& cell : cells_)
        if (cell.control == control) return KPoint{cell.column, cell.row};
    return KPoint{-1, -1};
}

std::vector<int32_t> KGridLayout::RowHeights(bool visibleOnly) const {
    std::vector<int32_t> heights;
    for (const Cell& cell : cells_) {
        const size_t end = static_cast<size_t>(cell.row) + static_cast<size_t>(cell.rows);
        if (end > heights.size()) heights.resize(end, 0);
    }
    for (const bool single : {true, false}) {
        for (const Cell& cell : cells_) {
            if ((cell.rows == 1) != single || (visibleOnly && !cell.control->IsVisible())) continue;
            const int32_t h = OuterSize(cell.control).height;
            const size_t first = static_cast<size_t>(cell.row);
            const size_t last = first + static_cast<size_t>(cell.rows) - 1;
            int32_t have = 0;
            for (size_t r = first; r <= last; ++r) have += heights[r];
            if (have < h) heights[last] += h - have;
        }
    }
    return heights;
}

void KGridLayout::Measure(KControl*, KLayoutMeasure& measure) {
    std::vector<int32_t> widths(static_cast<size_t>(columns_), 0);
    for (const Cell& cell : cells_) {
        if (!cell.control->IsVisible()) continue;
        if (cell.span == 1)
            widths[static_cast<size_t>(cell.column)] =
                std::max(widths[static_cast<size_t>(cell.column)], OuterSize(cell.control).width);
    }
    int32_t w = 0;
    int32_t h = 0;
    for (int32_t v : widths) w += v;
    for (int32_t v : RowHeights(true)) h += v;
    measure.clientMinimum.width = std::max(measure.clientMinimum.width, w);
    measure.clientMinimum.height = std::max(measure.clientMinimum.height, h);
}

void KGridLayout::Place(KRect& rect, KControl*) {
    std::vector<int32_t> widths(static_cast<size_t>(columns_), 0);
    for (const Cell& cell : cells_) {
        if (cell.span == 1)
            widths[static_cast<size_t>(cell.column)] =
                std::max(widths[static_cast<size_t>(cell.column)], OuterSize(cell.control).width);
    }
    std::vector<int32_t> heights = RowHeights(false);
    // The last column takes what is left of the width.
    int32_t used = 0;
    for (int32_t i = 0; i + 1 < columns_; ++i) used += widths[static_cast<size_t>(i)];
    widths[static_cast<size_t>(columns_ - 1)] =
        std::max(widths[static_cast<size_t>(columns_ - 1)], static_cast<int32_t>(rect.Width()) - used);
    if (verticalFill_ && !heights.empty()) {
        int32_t above = 0;
        for (size_t i = 0; i + 1 < heights.size(); ++i) above += heights[i];
        heights.back() = std::max(heights.back(), static_cast<int32_t>(rect.Height()) - above);
    }
    for (const Cell& cell : cells_) {
        if (!cell.control->IsVisible()) continue;
        int32_t x = rect.left;
        for (int32_t i = 0; i < cell.column; ++i) x += widths[static_cast<size_t>(i)];
        int32_t w = 0;
        for (int32_t i = cell.column; i < std::min(cell.column + cell.span, columns_); ++i)
            w += widths[static_cast<size_t>(i)];
        int32_t y = rect.top;
        for (int32_t i = 0; i < cell.row; ++i) y += heights[static_cast<size_t>(i)];
        int32_t h = 0;
        for (int32_t i = cell.row; i < cell.row + cell.rows; ++i) h += heights[static_cast<size_t>(i)];
        cell.control->PlaceInRect(KRect{x, y, x + w - 1, y + h - 1});
    }
}

// ---- linear layout

KLayout* KLinearLayout::CloneFor(KControl* owner, const ControlMap& map) const {
    auto* copy = new KLinearLayout(owner, horizontal_);
    copy->AddMappedControls(*this, map);
    return copy;
}

void KLinearLayout::Measure(KControl*, KLayoutMeasure& measure) {
    int32_t along = 0;
    int32_t across = 0;
    for (KControl* control : items_) {
        if (!control->IsVisible()) continue;
        const KSize s = OuterSize(control);
        along += horizontal_ ? s.width : s.height;
        across = std::max(across, horizontal_ ? s.height : s.width);
    }
    KSize& need = measure.clientMinimum;
    if (horizontal_) {
        need = KSize{std::max(need.width, along), std::max(need.height, across)};
    } else {
        need = KSize{std::max(need.width, across), std::max(need.height, along)};
    }
}

// The rectangle is left to the owner's client area as it is: the row or
// column fills it, and a client control would share it.
void KLinearLayout::Place(KRect& rect, KControl*) {
    std::vector<KControl*> shown;
    int32_t minimum = 0;
    int32_t ratios = 0;
    // A member that stretches along starts from its minimal size: the room
    // an earlier placing gave it is shared out anew.
    auto base = [this](const KControl* control) {
        const KSize s = OuterSize(control);
        const int32_t ratio = horizontal_ ? control->GetLayoutRatio().x : control->GetLayoutRatio().y;
        if (ratio <= 0) return horizontal_ ? s.width : s.height;
        const KPoint border = control->GetEffectiveBorder();
        return horizontal_ ? control->GetMinimalWidth() + 2 * border.x : control->GetMinimalHeight() + 2 * border.y;
    };
    for (KControl* control : items_) {
        if (!control->IsVisible()) continue;
        shown.push_back(control);
        minimum += base(control);
        ratios += std::max(horizontal_ ? control->GetLayoutRatio().x : control->GetLayoutRatio().y, 0);
    }
    if (shown.empty()) return;
    const int32_t extent = horizontal_ ? static_cast<int32_t>(rect.Width()) : static_cast<int32_t>(rect.Height());
    const int32_t spare = std::max(extent - minimum, 0);
    int32_t at = horizontal_ ? rect.left : rect.top;
    int32_t given = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        KControl* control = shown[i];
        const int32_t ratio = std::max(horizontal_ ? control->GetLayoutRatio().x : control->GetLayoutRatio().y, 0);
        int32_t share = ratios > 0 ? static_cast<int32_t>(int64_t{spare} * ratio / ratios) : 0;
        if (i + 1 == shown.size() && ratios > 0) share = spare - given;
        given += share;
        const int32_t length = base(control) + share;
        const KRect cell = horizontal_ ? KRect{at, rect.top, at + length - 1, rect.bottom}
                                       : KRect{rect.left, at, rect.right, at + length - 1};
        // A control that does not stretch along keeps its own size when
        // placed: one whose size was dropped since it was measured (a new
        // label asks for a new layout) takes its cell, its minimum.
        if (ratio == 0) {
            const KSize now = control->GetEffectiveSize();
            const KPoint border = control->GetEffectiveBorder();
            const int32_t inner = length - 2 * (horizontal_ ? border.x : border.y);
            if (horizontal_ && now.width < inner) control->SetSize(inner, now.height);
            if (!horizontal_ && now.height < inner) control->SetSize(now.width, inner);
        }
        control->PlaceInRect(cell);
        at += length;
    }
}

// ---- overlay layout

KLayout* KOverlayLayout::CloneFor(KControl* owner, const ControlMap& map) const {
    auto* copy = new KOverlayLayout(owner);
    copy->AddMappedControls(*this, map);
    return copy;
}

void KOverlayLayout::Measure(KControl*, KLayoutMeasure& measure) {
    KSize& need = measure.clientMinimum;
    for (KControl* control : items_) {
        if (!control->IsVisible()) continue;
        const KSize s = OuterSize(control);
        need = KSize{std::max(need.width, s.width), std::max(need.height, s.height)};
    }
}

void KOverlayLayout::Place(KRect& rect, KControl*) {
    for (KControl* control : items_)
        if (control->IsVisible()) control->PlaceInRect(rect);
}

// ---- occupy border

void KOccupyBorderLayout::Measure(KControl*, KLayoutMeasure& measure) {
    measure.extent.width += border_[0] + border_[2];
    measure.extent.height += border_[1] + border_[3];
}

void KOccupyBorderLayout::Place(KRect& rect, KControl*) {
    rect = KRect{rect.left + border_[0], rect.top + border_[1], rect.right - border_[2], rect.bottom - border_[3]};
}

#include "gui/controls/menus/KComboEditMenu.h"

#include "gui/controls/KControlWindowLinks.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/windows/KWindowSystem.h"

#include <algorithm>

namespace {

// The rows of a list model measured in one drawer.
class ComboModelRows final : public KComboMenuRows {
public:
    ComboModelRows(const KListModel& model, KDrawer& drawer) : model_(model), drawer_(drawer) {}
    int32_t GetRowCount() const override { return model_.GetCount(); }
    bool HasSubmenu(int32_t row) const override { return model_.GetItem(row)->GetSubmenu() != nullptr; }
    KSize GetNaturalSize(int32_t row) override {
        KSize size{0, 0};
        const KTextLabel label = model_.GetItem(row)->GetLabel();
        if (const KTextLabelData* data = label.Data()) data->GetSize(drawer_, size.width, size.height);
        return size;
    }
    int32_t GetWidthAtHeight(int32_t row, int32_t height) override {
        const KTextLabel label = model_.GetItem(row)->GetLabel();
        const KTextLabelData* data = label.Data();
        return data ? data->GetWidthForHeight(drawer_, height) : 0;
    }
    KSize GetSizeAtWidth(int32_t row, int32_t width) override {
        const KTextLabel label = model_.GetItem(row)->GetLabel();
        const KTextLabelData* data = label.Data();
        if (!data) return KSize{0, 0};
        int32_t used = 0;
        const int32_t height = data->GetHeightForWidth(drawer_, width, &used);
        return KSize{used, height};
    }

private:
    const KListModel& model_;
    KDrawer& drawer_;
};

}  // namespace

KComboEditMenu::KComboEditMenu(KControl* parent, const KString& name) : KPopupMenu(parent, name, BareMenu{}) {}

void KComboEditMenu::SetSingleColumn(bool on) {
    SetModeFlags(static_cast<uint8_t>(on ? GetModeFlags() | kSingleColumn : GetModeFlags() & ~kSingleColumn));
}

void KComboEditMenu::GetContentSize(KSize& size) {
    KComboMenuMetrics metrics;
    KWindowSystem* system = kcontrol::WindowSystem();
    metrics.workArea = !system             ? KRect{0, 0, 1919, 1079}
                       : HasNativeWindow() ? system->GetWorkAreaOfWindow(this)
                                           : system->GetWorkAreaAt(nullptr);
    metrics.checkBoxSize = checkBoxSize_;
    metrics.checkMargin = checkSpacing_;
    metrics.itemChecks = ShowsItemChecks();
    metrics.columnCount = columns_;
    metrics.minVisibleRows = minVisibleRows_;
    metrics.arrowGap = GetArrowGap();
    metrics.singleColumn = IsSingleColumn();
    WithMeasuringDrawer([&](KDrawer& drawer) {
        UpdateRowHeightEstimate(drawer);
        metrics.rowHeight = rowHeightEstimate_;
        metrics.minimalRowHeight = drawer.GetStyleMetric(kTextRowMetric);
        KAlphaMask* arrow = drawer.GetStyleIcon(1);
        metrics.arrowIconWidth = arrow ? arrow->Width() : 0;
        ComboModelRows rows(GetModel(), drawer);
        layout_ = ComputeComboMenuSize(&rows, metrics);
    });
    SetHasSubmenus(layout_.hasSubmenus);
    columns_ = std::max(layout_.columns, 1);
    if (layout_.rowHeight > 0) {
        itemHeight_ = layout_.rowHeight;
        SetRowHeightInPixels(true);
    } else {
        // Rows of their own heights: every row as tall as the tallest label.
        itemHeight_ = 0;
        int32_t tallest = rowHeightEstimate_;
        if (GetCount() > 0 && layout_.height > 0) tallest = std::max(tallest, layout_.height / GetCount());
        rowHeightEstimate_ = tallest;
    }
    size = KSize{layout_.width, layout_.height};
}

KRect KComboEditMenu::GetItemRect(int32_t row) const {
    if (row < 0 || row >= GetCount() || layout_.columnWidth <= 0) return KRect::Empty();
    const KRect area = RowArea();
    const int32_t columns = std::max(columns_, 1);
    const int32_t h = GetRowHeight();
    const int32_t left = area.left + layout_.columnWidth * (row % columns);
    const int32_t top =
        area.top + h * (row / columns) - (scrollBar_->IsVisible() ? scrollBar_->GetScrollPosition() : 0);
    return KRect{left, top, left + layout_.columnWidth - 1, top + h - 1};
}

int32_t KComboEditMenu::HitTest(KPoint local) const {
    const KRect area = RowArea();
    if (!area.Contains(local)) return -1;
    KComboMenuSize hit = layout_;
    hit.columns = std::max(columns_, 1);
    hit.rowHeight = GetRowHeight();
    const int32_t scroll = scrollBar_->IsVisible() ? scrollBar_->GetScrollPosition() : 0;
    return HitTestComboMenu(hit, GetCount(), local.x - area.left, local.y + scroll - area.top);
}

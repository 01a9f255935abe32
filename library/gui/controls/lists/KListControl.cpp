#include "gui/controls/lists/KListControl.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/menus/KMenuRowContent.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include "gui/controls/lists/KListKeys.h"

#include <algorithm>

KListControl::KListControl(KControl* parent, const KString& name, std::unique_ptr<KListModel> model)
    : KScrollList(parent, name), model_(model ? std::move(model) : std::make_unique<KListItemModel>(true)) {}

KListControl::KListControl(const KListControl& source, KControl* parent)
    : KScrollList(source, parent),
      model_(source.model_),
      currentRow_(source.currentRow_),
      columns_(source.columns_),
      listControlFlags_(source.listControlFlags_) {}

KListItem* KListControl::AddItem(KListItem* item) {
    if (KListItemModel* rows = GetItemModel()) return rows->Add(item);
    return static_cast<KListItem*>(static_cast<KItemInterfaceModel&>(*model_).Add(item));
}

void KListControl::RebuildItems() {
    if (GetCount() == 0) return;
    KTextLabel line;
    KTextLabelData& data = line.Edit();
    data.SetText(KString("<hline>"));
    data.contentFlags |= KTextLabelData::kRichText;
    data.SetDrawable(KMenuRowContent::Separator());
    auto* separator = new KListItem(line, 0);
    separator->SetEnabled(false);
    AddItem(separator);
}

void KListControl::SetCurrentRow(int32_t row, bool notify) {
    if (row < 0 || row >= GetCount()) row = -1;
    if (row == currentRow_) return;
    currentRow_ = row;
    Invalidate();
    if (!notify) return;
    KControlEventArgs args{nullptr, this};
    CurrentItemEvent.Post(&GetMainEventQueue(), args);
}

int32_t KListControl::GetRowHeight() const {
    if (itemHeight_ > 0) {
        if (IsRowHeightInPixels()) return itemHeight_;
        if (KStyleInterface* style = GetWindowStyle()) return style->ToPixelsY(itemHeight_);
        return itemHeight_;
    }
    return std::max(rowHeightEstimate_, 1);
}

void KListControl::WithMeasuringDrawer(const std::function<void(KDrawer&)>& measure) {
    KDrawerToKBitmap drawer(nullptr, GetWindowStyle(), this, GetPaintState());
    measure(drawer);
}

void KListControl::UpdateRowHeightEstimate(KDrawer& drawer) {
    int32_t height = drawer.GetStyleMetric(kTextRowMetric);
    for (int32_t i = 0; i < GetCount(); ++i) {
        const KTextLabel label = model_->GetItem(i)->GetLabel();
        if (const KTextLabelData* data = label.Data()) {
            int32_t w = 0, h = 0;
            data->GetSize(drawer, w, h);
            height = std::max(height, h);
        }
    }
    rowHeightEstimate_ = height;
}

void KListControl::GetContentSize(KSize& size) {
    int32_t width = 0;
    WithMeasuringDrawer([&](KDrawer& drawer) {
        UpdateRowHeightEstimate(drawer);
        for (int32_t i = 0; i < GetCount(); ++i) width = std::max(width, model_->GetItem(i)->Measure(drawer));
    });
    const int32_t rows = std::max(minVisibleRows_, RowsPerColumn());
    size = KSize{(width + 4) * columns_, rows * GetRowHeight()};
}

int32_t KListControl::RowsPerColumn() const { return (GetCount() + columns_ - 1) / columns_; }

KRect KListControl::RowArea() const {
    KRect area = GetClientRect();
    if (scrollBar_->IsVisible()) area.right = std::min(area.right, scrollBar_->GetOriginInParent().x - 1);
    return area;
}

KRect KListControl::GetItemRect(int32_t row) const {
    if (row < 0 || row >= GetCount()) return KRect::Empty();
    const int32_t perColumn = std::max(1, RowsPerColumn());
    const KRect area = RowArea();
    const auto width = static_cast<int32_t>(area.Width());
    const int32_t column = row / perColumn, line = row % perColumn;
    const int32_t h = GetRowHeight();
    const int32_t left = area.left + width * column / columns_;
    const int32_t right = area.left + width * (column + 1) / columns_ - 1;
    const int32_t top = area.top + line * h - (scrollBar_->IsVisible() ? scrollBar_->GetScrollPosition() : 0);
    return KRect{left, top, right, top + h - 1};
}

int32_t KListControl::HitTest(KPoint local) const {
    if (!RowArea().Contains(local)) return -1;
    for (int32_t i = 0; i < GetCount(); ++i)
        if (GetItemRect(i).Contains(local)) return i;
    return -1;
}

void KListControl::PaintItemLabel(KDrawer& drawer, const KTextLabel& label, KRect rect, uint8_t state, int32_t) {
    const KTextLabelData* data = label.Data();
    if (!data) return;
    rect.left += 2;
    rect.right -= 2;
    const uint8_t saved = drawer.GetPaintState();
    drawer.SetPaintState(state);
    data->Paint(drawer, rect, -1, 255);
    drawer.SetPaintState(saved);
}

void KListControl::PaintContent(KDrawer& drawer) {
    const KRect area = RowArea();
    for (int32_t i = 0; i < GetCount(); ++i) {
        const KRect rect = GetItemRect(i);
        if (rect.IsEmpty() || rect.bottom < area.top || rect.top > area.bottom) continue;
        KListItemInterface* item = model_->GetItem(i);
        uint8_t state = GetPaintState();
        if (!item->IsEnabled()) state &= static_cast<uint8_t>(~kPaintEnabled);
        if (i == currentRow_ && item->IsEnabled()) {
            KColor selection = drawer.GetStyleColor(1);
            selection.SetAlpha(static_cast<uint8_t>(((uint32_t{selection.Alpha()} + 1) * 64) >> 8));
            drawer.FillRectangle(rect, selection, KDrawMode::AlphaBlend);
            state |= kPaintHighlighted;
        }
        PaintItemLabel(drawer, item->GetLabel(), rect, state, i);
    }
}

int32_t KListControl::NextEnabledRow(int32_t from, int32_t step) const {
    for (int32_t i = from + step; i >= 0 && i < GetCount(); i += step) {
        const KListItemInterface* item = model_->GetItem(i);
        if (!(listControlFlags_ & kSkipDisabled) || item->IsEnabled()) return i;
    }
    return from;
}

void KListControl::OnItemMouse(KInputEvent&, int32_t) {}

int32_t KListControl::OnEvent(KInputEvent& event) {
    const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    switch (event.code) {
    case kInputKeyDown:
        if (event.keyCode == klistkeys::kUp || event.keyCode == klistkeys::kDown) {
            const int32_t step = event.keyCode == klistkeys::kUp ? -1 : 1;
            const int32_t start = currentRow_ < 0 && step > 0 ? -1 : currentRow_;
            const int32_t next = NextEnabledRow(start, step);
            if (next >= 0) SetCurrentRow(next, true);
            return 1;
        }
        break;
    case kInputKeyUp:
        if (event.keyCode == klistkeys::kUp || event.keyCode == klistkeys::kDown) return 1;
        break;
    case kInputMouseMove:
        if (listControlFlags_ & kSelectOnMove) {
            const int32_t row = HitTest(local);
            if (row >= 0) SetCurrentRow(row, true);
            return 1;
        }
        break;
    case kInputLeftDown:
    case kInputLeftUp: {
        const int32_t row = HitTest(local);
        if (row < 0) break;
        if (event.code == kInputLeftDown) SetCurrentRow(row, true);
        OnItemMouse(event, row);
        return 1;
    }
    case kInputWheel:
        if (scrollBar_->IsVisible()) return scrollBar_->OnEvent(event);
        break;
    default: break;
    }
    return KScrollList::OnEvent(event);
}

int32_t KListControl::GetCursorAt(KPoint point, KCursorImage*& bitmap) {
    if (HitTest(point) >= 0) return klistkeys::kCursorHand;
    return KScrollList::GetCursorAt(point, bitmap);
}

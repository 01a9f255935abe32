#pragma once
// KListControl: the list box: rows of a list model in one or more columns
// (filled column after column), a current row that the Up and Down keys and
// the mouse move, and the current-item event posted when it changes. The
// popup menu is a list box in a window of its own.
//
// Row geometry is in the control's coordinates: row i of a list of P rows
// per column sits in column i / P at line i % P, each row the row height
// tall and each column an equal share of the client width.
#include "gui/controls/lists/KListModel.h"
#include "gui/controls/lists/KScrollList.h"

#include <cstdint>
#include <functional>
#include <memory>

class KDrawer;

class KListControl : public KScrollList {
public:
    static constexpr uint8_t kSelectOnMove = 0x02;
    static constexpr uint8_t kSkipDisabled = 0x04;
    // Several rows may be selected at once (their items' selected marks).
    static constexpr uint8_t kMultipleSelection = 0x08;
    // The style's text row height.
    static constexpr int32_t kTextRowMetric = 8;

    // Without a model the list makes its own KListItemModel (owning its rows).
    KListControl(KControl* parent, const KString& name, std::unique_ptr<KListModel> model = nullptr);
    // A copy that shows the same rows (it shares the source's model), with the
    // source's current row, columns and flags; its events start without
    // handlers. A class derived from the list copies only with a copy of its own.
    KListControl(const KListControl& source, KControl* parent);
    KControl* Clone(KControl* parent) const override { return CopyOf(*this, parent); }

    KListModel& GetModel() const { return *model_; }
    // The model as a KListItemModel, or null for another kind.
    KListItemModel* GetItemModel() const { return dynamic_cast<KListItemModel*>(model_.get()); }
    int32_t GetCount() const { return model_->GetCount(); }
    KListItem* AddItem(KListItem* item);
    // Appends a disabled separator row when the list has rows.
    void RebuildItems();

    int32_t GetCurrentRow() const { return currentRow_; }
    // Any index; one outside the rows makes no row current. With notify the
    // current-item event is posted when the row changed.
    void SetCurrentRow(int32_t row, bool notify);
    KListItemInterface* GetCurrentItem() const { return model_->GetItem(currentRow_); }
    int32_t GetColumnCount() const { return columns_; }
    void SetColumnCount(int32_t columns) { columns_ = columns < 1 ? 1 : columns; }
    // The row height in pixels as painted.
    int32_t GetRowHeight() const;
    uint8_t GetListControlFlags() const { return listControlFlags_; }
    void SetListControlFlags(uint8_t flags) { listControlFlags_ = flags; }
    // The rows' largest natural height and the style's text row height.
    void UpdateRowHeightEstimate(KDrawer& drawer);
    // A drawer for measuring with the control's style and paint state.
    void WithMeasuringDrawer(const std::function<void(KDrawer&)>& measure);

    void GetContentSize(KSize& size) override;
    void PaintContent(KDrawer& drawer) override;
    int32_t OnEvent(KInputEvent& event) override;
    int32_t GetCursorAt(KPoint point, KCursorImage*& bitmap) override;

    // The row under a point of the control, or -1.
    virtual int32_t HitTest(KPoint local) const;
    virtual KRect GetItemRect(int32_t row) const;
    // Paints one row's label: inset by 2 pixels left and right, in the row's paint state.
    virtual void PaintItemLabel(KDrawer& drawer, const KTextLabel& label, KRect rect, uint8_t state, int32_t row);
    // A mouse event on a row (the list's own handling has run).
    virtual void OnItemMouse(KInputEvent& event, int32_t row);

    KEvent<KControlEventArgs> CurrentItemEvent;

protected:
    int32_t RowsPerColumn() const;
    KRect RowArea() const;
    int32_t NextEnabledRow(int32_t from, int32_t step) const;

    // Shared with the list's copies.
    std::shared_ptr<KListModel> model_;
    int32_t currentRow_ = -1;
    int32_t columns_ = 1;
    uint8_t listControlFlags_ = 0;
};

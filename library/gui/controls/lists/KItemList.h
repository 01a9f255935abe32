#pragma once
// KItemList ("selector"): a grid of cells, each showing one item's label,
// exactly one of them selected. Bound to a stepped value it shows one cell
// per step and keeps the selection and the value in step (selection =
// round((steps - 1) x normalised value)); unbound it is a plain chooser whose
// owner reads the selection from its change event.
//
// Cells (client rectangle L, T, R, B; n items; h = the columns in grid mode,
// else n; m = ceil(n / h) rows): item k in column k mod h and row k / h
// spans x from (R - L + 1) c / h + L to (R - L + 1)(c + 1) / h + L - 1, and
// y likewise over m rows.
#include "gui/controls/values/KParameterControl.h"

#include <cstdint>
#include <memory>
#include <vector>

class KItemList : public KParameterControl {
public:
    static constexpr uint8_t kGrid = 0x01;
    static constexpr uint8_t kNoClamp = 0x02;
    static constexpr uint8_t kLookOnSelected = 0x04;

    // With a value and fill, one item per step of the value.
    KItemList(KControl* parent, const KString& name, KRangedValue* value, bool owned, bool fill);
    ~KItemList() override;

    void AddItem(const KTextLabel& label);
    int32_t GetCount() const { return static_cast<int32_t>(items_.size()); }
    KRect GetItemRect(int32_t index) const;
    KTextLabel GetItemLabel(int32_t index) const;
    void FillFromValue(KRangedValue* value);
    // Replaces the items by those of the value (null: none).
    void SetValue(KRangedValue* value, bool owned);

    int32_t GetSelection() const { return selection_; }
    void SetSelection(int32_t index, bool notify);
    int32_t GetHovered() const { return hovered_; }
    int32_t GetColumns() const { return columns_; }
    void SetColumns(int32_t columns) { columns_ = columns < 1 ? 1 : columns; }
    uint8_t GetListFlags() const { return listFlags_; }
    void SetListFlags(uint8_t flags) { listFlags_ = flags; }
    void SetFrame(uint8_t alpha, uint8_t width) {
        frameAlpha_ = alpha;
        frameWidth_ = width;
    }
    // Invalidates, refreshes from the value and takes the value's step as the selection.
    void Refresh();

    void ReadProperties(KXmlNode& node) override;
    void GetContentSize(KSize& size) override;
    uint8_t GetResizableFlags() override;
    void UpdateRectangles() override;
    void PaintContent(KDrawer& drawer) override;
    int32_t OnEvent(KInputEvent& event) override;
    bool SaveWindowState(KXmlNode& node) override;
    void LoadWindowState(KXmlNode& node) override;

    // A text label holding the element's value.
    static KTextLabel MakeTextLabelFromNode(const KXmlNode& element, uint8_t layoutFlags);

private:
    struct Item {
        KRect rect = KRect::Empty();
        KTextLabel label;
    };
    int32_t StepOfValue() const;
    int32_t Clamped(int32_t index) const;
    int32_t CellAt(KPoint local) const;
    void SetHovered(int32_t index);

    std::vector<std::unique_ptr<Item>> items_;
    int32_t selection_ = 0;
    int32_t hovered_ = -1;
    int32_t columns_ = 1;
    int32_t padding_ = 2;
    uint8_t listFlags_ = 0;
    uint8_t frameAlpha_ = 0;
    uint8_t frameWidth_ = 3;
};

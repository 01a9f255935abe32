#pragma once
// KComboEditMenu: the drop-down list of a combo edit. It is a popup menu
// (the same chain of submenus, keys, focus-loss rule and modal result) whose
// rows fill the columns across: row i sits in column i % N on line i / N,
// so that a long list of short choices reads left to right like a table.
// Its size comes from ComputeComboMenuSize, its hit test from the same
// layout; it has no Close button of its own (Esc and focus loss close it).
#include "gui/controls/menus/KComboMenuLayout.h"
#include "gui/controls/menus/KPopupMenu.h"

#include <cstdint>

class KComboEditMenu : public KPopupMenu {
public:
    static constexpr uint8_t kSingleColumn = 0x01;

    explicit KComboEditMenu(KControl* parent, const KString& name = KString());

    // Single-column mode: one column of rows in their natural sizes.
    void SetSingleColumn(bool on);
    bool IsSingleColumn() const { return (GetModeFlags() & kSingleColumn) != 0; }
    // The layout of the last measuring.
    const KComboMenuSize& GetLayout() const { return layout_; }

    void GetContentSize(KSize& size) override;
    int32_t HitTest(KPoint local) const override;
    KRect GetItemRect(int32_t row) const override;

private:
    KComboMenuSize layout_;
};

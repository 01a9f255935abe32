#pragma once
// Layouts: objects a control owns that take parts of its client area and
// place controls there. A layout's constructor appends it to its owner's
// layout list; the owner deletes its layouts. The control's measuring pass
// asks each layout what it needs (Measure), its placing pass lets each
// layout place its controls in the client rectangle that is left (Place,
// which may take a part of it).
//
// Here: the base, the side layout that docks a row or column of controls to
// one side of its owner, the grid, the linear, overlay and occupy-border
// layouts, each with the plain rules the control base needs; the graph
// editor adds the corner layout.
#include "gui/drawing/KRect.h"

#include <cstdint>
#include <functional>
#include <vector>

class KControl;

// What a layout reports when measuring: the extent it needs, the minimum
// of the remaining client area, and four insets (horizontal, vertical,
// horizontal, vertical).
struct KLayoutMeasure {
    KSize extent;
    KSize clientMinimum;
    int32_t insets[4] = {0, 0, 0, 0};
};

class KLayout {
public:
    explicit KLayout(KControl* owner);
    virtual ~KLayout();
    KLayout(const KLayout&) = delete;
    KLayout& operator=(const KLayout&) = delete;

    // The control joins (leaves) the layout; it records the layout as the one placing it.
    virtual void AddControl(KControl* control);
    virtual void RemoveControl(KControl* control);
    // Places the controls inside rect (the owner's client rectangle, in the
    // owner's coordinates) and takes its part of rect.
    virtual void Place(KRect& rect, KControl* owner) = 0;
    virtual void Measure(KControl* owner, KLayoutMeasure& measure) = 0;
    // Bit 0 horizontally resizable, bit 1 vertically.
    virtual uint8_t GetResizableFlags() const { return 0; }
    // A layout of the same kind and settings in owner's list, holding the
    // counterparts (map) of this layout's controls that exist; a copied
    // control takes its layouts so. The base throws KException for a kind
    // that cannot be copied.
    using ControlMap = std::function<KControl*(const KControl*)>;
    virtual KLayout* CloneFor(KControl* owner, const ControlMap& map) const;

    KControl* GetOwner() const { return owner_; }
    const std::vector<KControl*>& Items() const { return items_; }
    // Adds the counterparts of source's controls, in order.
    void AddMappedControls(const KLayout& source, const ControlMap& map);
    // Moves an item to an index of the list (clamped).
    void MoveItem(KControl* control, int32_t index);
    int32_t IndexOf(const KControl* control) const;

protected:
    KControl* owner_;
    std::vector<KControl*> items_;
};

// Docks its controls to one side: direction 0 left, 1 right, 2 top, 3 bottom.
class KSideLayout : public KLayout {
public:
    KSideLayout(KControl* owner, int32_t direction) : KLayout(owner), direction_(direction) {}
    KLayout* CloneFor(KControl* owner, const ControlMap& map) const override;
    void Place(KRect& rect, KControl* owner) override;
    void Measure(KControl* owner, KLayoutMeasure& measure) override;
    int32_t GetDirection() const { return direction_; }

private:
    int32_t direction_;
};

// Controls in rows of a number of columns; a control may span columns.
class KGridLayout : public KLayout {
public:
    KGridLayout(KControl* owner, int32_t columns);
    void AddControl(KControl* control) override;
    void RemoveControl(KControl* control) override;
    void Place(KRect& rect, KControl* owner) override;
    void Measure(KControl* owner, KLayoutMeasure& measure) override;
    uint8_t GetResizableFlags() const override { return 3; }
    KLayout* CloneFor(KControl* owner, const ControlMap& map) const override;
    // Sets the control's horizontal span; with advance the insertion cell
    // moves on by span - 1 cells.
    void SetSpan(KControl* control, int32_t span, bool advance);
    // Sets the number of rows the control takes (at least 1); the cells it
    // covers below its own row are skipped by the controls that follow.
    void SetRowSpan(KControl* control, int32_t rows);
    int32_t GetColumns() const { return columns_; }
    // With vertical fill the last row takes what is left of the height, as
    // the last column always takes what is left of the width.
    void SetVerticalFill(bool on) { verticalFill_ = on; }
    bool GetVerticalFill() const { return verticalFill_; }
    // The cell (column, row) of an item, or (-1, -1).
    KPoint CellOf(const KControl* control) const;

private:
    struct Cell {
        KControl* control;
        int32_t column;
        int32_t row;
        int32_t span;
        int32_t rows = 1;
        bool advance = true;
    };
    void Relayout();
    // Each row's height: the tallest single-row control in it; a control
    // over several rows adds what it lacks to the last of them.
    std::vector<int32_t> RowHeights(bool visibleOnly) const;
    int32_t columns_;
    std::vector<Cell> cells_;
    int32_t nextCell_ = 0;
    bool verticalFill_ = false;
};

// Its controls in one row (horizontal) or column, filling the whole client
// rectangle that is left: across, each control takes the full extent; along,
// each takes its minimal size and the room beyond is shared by the controls'
// layout ratios (x for a row, y for a column; 0 keeps a control at its
// minimum). The remainder of the integer shares goes to the last control.
class KLinearLayout : public KLayout {
public:
    KLinearLayout(KControl* owner, bool horizontal) : KLayout(owner), horizontal_(horizontal) {}
    KLayout* CloneFor(KControl* owner, const ControlMap& map) const override;
    void Place(KRect& rect, KControl* owner) override;
    void Measure(KControl* owner, KLayoutMeasure& measure) override;
    uint8_t GetResizableFlags() const override { return 3; }
    bool IsHorizontal() const { return horizontal_; }

private:
    bool horizontal_;
};

// Its controls on top of one another, each filling the whole client
// rectangle that is left (the panels of modes of which one shows at a time):
// it needs the largest of its visible controls' sizes. The rectangle is left
// to the owner's client area as it is.
class KOverlayLayout : public KLayout {
public:
    explicit KOverlayLayout(KControl* owner) : KLayout(owner) {}
    KLayout* CloneFor(KControl* owner, const ControlMap& map) const override;
    void Place(KRect& rect, KControl* owner) override;
    void Measure(KControl* owner, KLayoutMeasure& measure) override;
    uint8_t GetResizableFlags() const override { return 3; }
};

// Keeps a border of its own inside its owner's client area.
class KOccupyBorderLayout : public KLayout {
public:
    KOccupyBorderLayout(KControl* owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
        : KLayout(owner), border_{left, top, right, bottom} {}
    KLayout* CloneFor(KControl* owner, const ControlMap& map) const override;
    void Place(KRect& rect, KControl* owner) override;
    void Measure(KControl* owner, KLayoutMeasure& measure) override;
    const int32_t* Border() const { return border_; }

private:
    int32_t border_[4];
};

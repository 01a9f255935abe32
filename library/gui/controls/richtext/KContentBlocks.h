#pragma once
// The blocks of rich text: a container (the content itself, table cells)
// holds its child blocks and owns them; the leaves are text lines of runs,
// images, horizontal lines, rectangles and indicators; a table row holds its
// cells. Every block copies itself whole (Clone): a copy shares no pointer
// with its source, so labels and list rows can copy and drop block trees
// freely.
//
// Layout answers a block's height at a width and keeps it as the block's
// height. Leaves own no other objects.
#include "core/containers/KObjectArray.h"
#include "core/text/strings/KString.h"

#include <cstdint>
#include <memory>
#include <vector>

class KDrawer;

class KContentBlock {
public:
    KContentBlock() = default;
    virtual ~KContentBlock() = default;
    KContentBlock& operator=(const KContentBlock&) = delete;

    // A new block of the same kind with the same contents (children cloned).
    virtual KContentBlock* Clone() const = 0;
    // Lays the block out at the width; answers and keeps its height.
    virtual int32_t Layout(KDrawer& drawer, int32_t width) = 0;

    int32_t height = 0;  // the result of the last layout
    int16_t value = 0;
    uint32_t colour = 0x00FFFFFF;  // 0xAARRGGBB

protected:
    KContentBlock(const KContentBlock&) = default;
};

// A block of blocks, laid out one below the other.
class KContentBase : public KContentBlock {
public:
    KContentBase() = default;
    // The header, then a clone of each child in order. When a clone throws,
    // the children already copied are deleted before the exception leaves.
    KContentBase(const KContentBase& source);
    ~KContentBase() override = default;

    KContentBlock* Clone() const override { return new KContentBase(*this); }
    int32_t Layout(KDrawer& drawer, int32_t width) override;

    // Takes the block; answers it.
    KContentBlock* AddBlock(KContentBlock* block);
    int32_t BlockCount() const { return children_.Count(); }
    KContentBlock* Block(int32_t index) const { return children_[index]; }
    // Deletes every child.
    void DeleteBlocks() { children_.DeleteAll(); }

private:
    KObjectArray<KContentBlock> children_;
};

// "<hline>": a line across the width with space above and below.
class KContentHLine final : public KContentBlock {
public:
    KContentBlock* Clone() const override { return new KContentHLine(*this); }
    int32_t Layout(KDrawer& drawer, int32_t width) override;
    int32_t thickness = 1;
    int32_t spacing = 2;
};

// "<rectangle>": a filled rectangle of a given size.
class KContentRectangle final : public KContentBlock {
public:
    KContentBlock* Clone() const override { return new KContentRectangle(*this); }
    int32_t Layout(KDrawer& drawer, int32_t width) override;
    int32_t rectWidth = 0;
    int32_t rectHeight = 0;
    uint32_t fill = 0xFF000000;
};

// "<indicator>": a bar showing a fraction.
class KContentIndicator final : public KContentBlock {
public:
    KContentBlock* Clone() const override { return new KContentIndicator(*this); }
    int32_t Layout(KDrawer& drawer, int32_t width) override;
    double fraction = 1.0;
    int32_t barHeight = 8;
};

// "<img>": a standard icon (or an image by number) with its placement.
class KContentImage final : public KContentBlock {
public:
    KContentBlock* Clone() const override { return new KContentImage(*this); }
    int32_t Layout(KDrawer& drawer, int32_t width) override;
    int32_t icon = -1;
    uint8_t align = 0;
    uint8_t valign = 0;
    int32_t imageHeight = 16;
};

// One line of text runs.
class KContentTextLine final : public KContentBlock {
public:
    struct Run {
        KString text;
        uint8_t bold = 0;
        uint8_t italic = 0;
        uint8_t alpha = 255;
        uint32_t colour = 0;  // 0xAARRGGBB; 0: the label's text colour
        int32_t font = -1;    // a style font; -1: by bold and italic
    };
    KContentTextLine() = default;
    KContentBlock* Clone() const override { return new KContentTextLine(*this); }
    int32_t Layout(KDrawer& drawer, int32_t width) override;
    std::vector<Run> runs;
    uint8_t flags = 0;  // alignment

private:
    KContentTextLine(const KContentTextLine&) = default;
};

// "<td>": a container with its cell settings.
class KContentTableCell final : public KContentBase {
public:
    KContentTableCell() = default;
    KContentBlock* Clone() const override { return new KContentTableCell(*this); }
    int32_t widthPercent = 0;
    int32_t padding = 0;
    uint8_t fillAlpha = 0;

private:
    KContentTableCell(const KContentTableCell&) = default;
};

// "<tr>": cells side by side, as high as the highest.
class KContentTableRow final : public KContentBlock {
public:
    KContentTableRow() = default;
    // The header, every cell cloned, the row's own fields.
    KContentTableRow(const KContentTableRow& source);
    KContentBlock* Clone() const override { return new KContentTableRow(*this); }
    int32_t Layout(KDrawer& drawer, int32_t width) override;
    KContentTableCell* AddCell(KContentTableCell* cell);
    int32_t CellCount() const { return cells_.Count(); }
    KContentTableCell* Cell(int32_t index) const { return cells_[index]; }

    int32_t rowValue = 0;
    uint8_t settings[16] = {};

private:
    KObjectArray<KContentTableCell> cells_;
};

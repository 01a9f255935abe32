#include "gui/controls/richtext/KContentBlocks.h"

#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KFont.h"

#include <algorithm>

KContentBase::KContentBase(const KContentBase& source) : KContentBlock(source) {
    try {
        for (const KContentBlock* child : source.children_) children_.AddOwned(child->Clone());
    } catch (...) {
        children_.DeleteAll();
        throw;
    }
}

KContentBlock* KContentBase::AddBlock(KContentBlock* block) {
    std::unique_ptr<KContentBlock> held(block);
    children_.AddOwned(held.get());
    return held.release();
}

int32_t KContentBase::Layout(KDrawer& drawer, int32_t width) {
    int32_t total = 0;
    for (KContentBlock* child : children_) total += child->Layout(drawer, width);
    height = total;
    return height;
}

int32_t KContentHLine::Layout(KDrawer&, int32_t) {
    height = thickness + 2 * spacing;
    return height;
}

int32_t KContentRectangle::Layout(KDrawer&, int32_t) {
    height = rectHeight;
    return height;
}

int32_t KContentIndicator::Layout(KDrawer&, int32_t) {
    height = barHeight;
    return height;
}

int32_t KContentImage::Layout(KDrawer&, int32_t) {
    height = imageHeight;
    return height;
}

int32_t KContentTextLine::Layout(KDrawer& drawer, int32_t) {
    int32_t line = 0;
    for (const Run& run : runs) {
        const KFont* font = drawer.GetStyleFont(run.bold ? 1 : 0);
        line = std::max(line, font ? font->GetLineHeight() : 0);
    }
    height = line;
    return height;
}

KContentTableRow::KContentTableRow(const KContentTableRow& source) : KContentBlock(source), rowValue(source.rowValue) {
    std::copy(std::begin(source.settings), std::end(source.settings), std::begin(settings));
    try {
        for (const KContentTableCell* cell : source.cells_)
            cells_.AddOwned(static_cast<KContentTableCell*>(cell->Clone()));
    } catch (...) {
        cells_.DeleteAll();
        throw;
    }
}

KContentTableCell* KContentTableRow::AddCell(KContentTableCell* cell) {
    std::unique_ptr<KContentTableCell> held(cell);
    cells_.AddOwned(held.get());
    return held.release();
}

int32_t KContentTableRow::Layout(KDrawer& drawer, int32_t width) {
    int32_t tallest = 0;
    for (KContentTableCell* cell : cells_) {
        const int32_t cellWidth = cell->widthPercent > 0 ? width * cell->widthPercent / 100 : width;
        tallest = std::max(tallest, cell->Layout(drawer, cellWidth - 2 * cell->padding) + 2 * cell->padding);
    }
    height = tallest;
    return height;
}

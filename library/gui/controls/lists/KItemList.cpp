#include "gui/controls/lists/KItemList.h"

#include "gui/controls/KStyleInterface.h"
#include "gui/controls/lists/KListKeys.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kSelectionGradientMetric = 34;
constexpr int32_t kEmptySelectorUnits = 16;

// The second colour of the selected cell's mirrored gradient: the colour
// moved g steps away from its brightest channel's side.
KColor SelectionShade(KColor s, int32_t g) {
    const int32_t r = (s.argb >> 16) & 0xFF, gr = (s.argb >> 8) & 0xFF, b = s.argb & 0xFF;
    const int32_t m = std::max({r, gr, b});
    auto scale = [&](int32_t c) {
        if (m >= 128) return g < m ? c * (m - g) / m : 0;
        const int32_t top = std::min(m + g, 255);
        return m == 0 ? top : c * top / m;
    };
    return KColor((s.argb & 0xFF000000u) | (uint32_t(scale(r)) << 16) | (uint32_t(scale(gr)) << 8) |
                  uint32_t(scale(b)));
}

}  // namespace

KItemList::KItemList(KControl* parent, const KString& name, KRangedValue* value, bool owned, bool fill)
    : KParameterControl(parent, name, value, owned) {
    SetControlType(kControlTypeSelector);
    SetStateBit(5, 4, true);
    if (value && fill) FillFromValue(value);
}

KItemList::~KItemList() = default;

void KItemList::AddItem(const KTextLabel& label) {
    auto item = std::make_unique<Item>();
    item->label = label;
    item->label.Edit().placement = 0;
    items_.push_back(std::move(item));
}

KRect KItemList::GetItemRect(int32_t index) const {
    return index >= 0 && index < GetCount() ? items_[static_cast<size_t>(index)]->rect : KRect::Empty();
}

KTextLabel KItemList::GetItemLabel(int32_t index) const {
    return index >= 0 && index < GetCount() ? items_[static_cast<size_t>(index)]->label : KTextLabel();
}

int32_t KItemList::StepOfValue() const {
    const KRangedValue* value = GetValue();
    if (!value || value->GetStepCount() < 2) return 0;
    return static_cast<int32_t>(std::nearbyint((value->GetStepCount() - 1) * value->GetNormalized()));
}

int32_t KItemList::Clamped(int32_t index) const {
    if (listFlags_ & kNoClamp) return index;
    return items_.empty() ? 0 : std::clamp(index, 0, GetCount() - 1);
}

void KItemList::FillFromValue(KRangedValue* value) {
    for (int32_t n = 0; n < value->GetStepCount(); ++n) AddItem(KTextLabel(value->GetStepText(n), 24));
    selection_ = StepOfValue();
}

void KItemList::SetValue(KRangedValue* value, bool owned) {
    items_.clear();
    BindValue(value, owned);
    if (value) FillFromValue(value);
    RefreshLayout();
}

void KItemList::SetSelection(int32_t index, bool notify) {
    if (index == selection_) return;
    selection_ = Clamped(index);
    if (KRangedValue* value = GetValue()) value->SetStep(selection_);
    RefreshLayout();
    Invalidate();
    if (notify) PostChange();
}

void KItemList::Refresh() {
    Invalidate();
    UpdateFromParameter();
    if (!GetValue()) return;
    const int32_t index = StepOfValue();
    if (index == selection_) return;
    selection_ = Clamped(index);
    GetValue()->SetStep(selection_);
    RefreshLayout();
}

KTextLabel KItemList::MakeTextLabelFromNode(const KXmlNode& element, uint8_t layoutFlags) {
    KString text;
    element.Value().GetText(text);
    return KTextLabel(text, layoutFlags);
}

void KItemList::ReadProperties(KXmlNode& node) {
    KParameterControl::ReadProperties(node);
    const KString itemName("item");
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetName().CompareNoCase(0, itemName) == 0) AddItem(MakeTextLabelFromNode(*child, 24));
}

void KItemList::GetContentSize(KSize& size) {
    KStyleInterface* style = GetWindowStyle();
    if (items_.empty()) {
        const int32_t side = style ? style->ToPixelsX(kEmptySelectorUnits) : kEmptySelectorUnits;
        size = KSize{side, side};
        return;
    }
    KDrawerToKBitmap drawer(nullptr, style, this, GetPaintState());
    int32_t cellWidth = 0, cellHeight = 0;
    for (const auto& item : items_) {
        int32_t w = 0, h = 0;
        if (const KTextLabelData* data = item->label.Data()) data->GetSize(drawer, w, h);
        cellWidth = std::max(cellWidth, w);
        cellHeight = std::max(cellHeight, h);
    }
    cellWidth += padding_;
    cellHeight += padding_;
    if (listFlags_ & kGrid)
        size = KSize{columns_ * cellWidth, (GetCount() + columns_ - 1) / columns_ * cellHeight};
    else
        size = KSize{GetCount() * cellWidth, cellHeight};
}

uint8_t KItemList::GetResizableFlags() { return (listFlags_ & kGrid) ? 3 : KParameterControl::GetResizableFlags(); }

void KItemList::UpdateRectangles() {
    Refresh();
    KParameterControl::UpdateRectangles();
    const int32_t n = GetCount();
    if (n == 0) return;
    const KRect c = GetClientRect();
    const int32_t h = (listFlags_ & kGrid) ? columns_ : n;
    const int32_t m = (n + h - 1) / h;
    const int64_t width = c.Width(), height = c.Height();
    for (int32_t k = 0; k < n; ++k) {
        const int32_t column = k % h, row = k / h;
        items_[static_cast<size_t>(k)]->rect =
            KRect{static_cast<int32_t>(width * column / h + c.left), static_cast<int32_t>(height * row / m + c.top),
                  static_cast<int32_t>(width * (column + 1) / h + c.left - 1),
                  static_cast<int32_t>(height * (row + 1) / m + c.top - 1)};
    }
}

void KItemList::PaintContent(KDrawer& drawer) {
    KStyleInterface* style = GetWindowStyle();
    const KColor s = style ? style->GetSelectorColor(this) : KColor(0);
    const int32_t g = style ? style->GetMetric(kSelectionGradientMetric) : 0;
    for (int32_t k = 0; k < GetCount(); ++k) {
        const Item& item = *items_[static_cast<size_t>(k)];
        const KRect& cell = item.rect;
        if (cell.IsEmpty()) continue;
        if (k == selection_) {
            if (g != 0) {
                const KColor shade = SelectionShade(s, g);
                const int32_t middle = (cell.top + cell.bottom) / 2;
                drawer.FillRectangleGradient(KRect{cell.left, cell.top, cell.right, middle}, s, shade, 0,
                                             KDrawMode::AlphaBlend);
                drawer.FillRectangleGradient(KRect{cell.left, middle + 1, cell.right, cell.bottom}, shade, s, 0,
                                             KDrawMode::AlphaBlend);
            } else {
                drawer.FillRectangle(cell, s, KDrawMode::AlphaBlend);
            }
            if (frameAlpha_ != 0) {
                KFrameBox box;
                box.left = cell.left;
                box.top = cell.top;
                box.right = cell.right;
                box.bottom = cell.bottom;
                box.borderColour = (s.argb & 0x00FFFFFFu) | (uint32_t{frameAlpha_} << 24);
                box.fillColour = 0;
                box.borderWidth = style ? style->ToPixelsX(frameWidth_) : frameWidth_;
                drawer.PaintFrame(box);
            }
        } else if (k == hovered_) {
            KColor hover = s;
            hover.SetAlpha(static_cast<uint8_t>((s.Alpha() * 30 + 30) / 256));
            drawer.FillRectangle(cell, hover, KDrawMode::AlphaBlend);
        }
        if (const KTextLabelData* data = item.label.Data()) data->Paint(drawer, cell, -1, 255);
    }
}

int32_t KItemList::CellAt(KPoint local) const {
    for (int32_t k = 0; k < GetCount(); ++k)
        if (items_[static_cast<size_t>(k)]->rect.Contains(local)) return k;
    return -1;
}

void KItemList::SetHovered(int32_t index) {
    if (index == hovered_) return;
    hovered_ = index;
    Invalidate();
}

int32_t KItemList::OnEvent(KInputEvent& event) {
    const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    switch (event.code) {
    case kInputLeftDown: {
        const int32_t cell = GetClientRect().Contains(local) ? CellAt(local) : -1;
        if (cell >= 0) SetSelection(cell, true);
        SetHovered(CellAt(local));
        return 1;
    }
    case kInputMouseMove: SetHovered(CellAt(local)); return 1;
    case kInputRightUp: {
        const int32_t before = StepOfValue();
        ResetOrMenu(event);
        if (GetValue() && StepOfValue() != before) SetSelection(StepOfValue(), true);
        return 1;
    }
    case kInputMouseLeave: SetHovered(-1); return 1;
    case kInputKeyDown:
        if (event.keyCode == klistkeys::kRight) {
            if (selection_ < GetCount() - 1) SetSelection(selection_ + 1, true);
            return 1;
        }
        if (event.keyCode == klistkeys::kLeft) {
            if (selection_ > 0) SetSelection(selection_ - 1, true);
            return 1;
        }
        break;
    case kInputKeyUp:
        if (event.keyCode == klistkeys::kRight || event.keyCode == klistkeys::kLeft) return 1;
        break;
    default: break;
    }
    return KParameterControl::OnEvent(event);
}

bool KItemList::SaveWindowState(KXmlNode& node) {
    KParameterControl::SaveWindowState(node);
    KVariant value;
    value.SetInteger(selection_);
    node.SetAttribute(KXmlName("selected"), value);
    return true;
}

void KItemList::LoadWindowState(KXmlNode& node) {
    if (!node.HasAttribute(KXmlName("selected"))) {
        KParameterControl::LoadWindowState(node);
        return;
    }
    const int32_t stored = node.GetAttribute().GetInteger();
    KParameterControl::LoadWindowState(node);
    const int32_t index = items_.empty() ? 0 : std::clamp(stored, 0, GetCount() - 1);
    if (index == selection_) return;
    selection_ = Clamped(index);
    if (KRangedValue* value = GetValue()) value->SetStep(selection_);
    RefreshLayout();
}

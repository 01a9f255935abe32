#include "gui/controls/lists/trees/KTreeRows.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/lists/KListKeys.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KFont.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

namespace {

constexpr int32_t kTreeRowMetric = 10;
constexpr int32_t kTreeCheckBoxMetric = 11;

}  // namespace

KTreeRows::KTreeRows(KControl* parent, const KString& name) : KScrollList(parent, name) {
    if (KStyleInterface* style = GetWindowStyle()) itemHeight_ = style->GetMetric(kTreeRowMetric);
    SetControlType(kControlTypeControl);
    scrollBar_->ChangeEvent.AddHandler(this, &KTreeRows::OnScrolled);
}

KTreeRows::~KTreeRows() = default;

void KTreeRows::SetRoot(KTreeNode* root, bool owned) {
    if (root == root_) return;
    ownedRoot_.reset(owned ? root : nullptr);
    treeFlags_ = static_cast<uint8_t>(owned ? treeFlags_ | kOwnsRoot : treeFlags_ & ~kOwnsRoot);
    root_ = root;
    rows_.clear();
    selected_ = nullptr;
    pending_ = nullptr;
    KControl* window = GetWindow() ? GetWindow() : this;
    if (window->IsVisible()) Refresh();
}

KTreeNode* KTreeRows::GetRowNode(int32_t index) const {
    return index >= 0 && index < GetRowCount() ? rows_[static_cast<size_t>(index)] : nullptr;
}

int32_t KTreeRows::RowOf(const KTreeNode* item) const {
    if (!item) return -1;
    const auto at = std::find(rows_.begin(), rows_.end(), item);
    return at == rows_.end() ? -1 : static_cast<int32_t>(at - rows_.begin());
}

void KTreeRows::UpdateRowHeight() {
    KStyleInterface* style = GetWindowStyle();
    KFont* font = GetFont();
    int32_t height = font ? font->GetLineHeight() : 0;
    if (style) {
        height = std::max(height, IsRowHeightInPixels() ? itemHeight_ : style->ToPixelsY(itemHeight_));
        height = std::max(height, style->ToPixelsY(style->GetMetric(kTreeRowMetric)));
        checkBoxSize_ = style->ToPixelsX(style->GetMetric(kTreeCheckBoxMetric));
    } else {
        height = std::max(height, itemHeight_);
    }
    rowHeight_ = height;
}

KRect KTreeRows::RowArea() const {
    KRect area = GetClientRect();
    if (scrollBar_->IsVisible() && scrollBar_->IsScrollable())
        area.right = std::min(area.right, scrollBar_->GetOriginInParent().x - 1);
    return area;
}

void KTreeRows::RebuildRows() {
    UpdateRowHeight();
    rows_.clear();
    if (!root_) return;
    KTreeNode* start = ShowsRoot() ? root_ : (root_->HasChildren() ? root_->ChildNode(0) : nullptr);
    bool kept = false;
    if (start) {
        std::vector<KTreeNode*> stack{start};
        while (!stack.empty()) {
            KTreeNode* item = stack.back();
            stack.pop_back();
            rows_.push_back(item);
            if (item == selected_) kept = true;
            if (item->IsOpen()) {
                item->ReadChildren();
                for (int32_t i = item->ChildCount() - 1; i >= 0; --i) stack.push_back(item->ChildNode(i));
            }
        }
    }
    if (!kept) selected_ = rows_.empty() || !selectsFirstRow_ ? nullptr : rows_.front();
    if (KTreeNode* pending = pending_) {
        pending_ = nullptr;
        EnsureVisible(pending);
    }
    const KRect area = RowArea();
    scrollBar_->SetRange(0, GetRowCount() * rowHeight_ - 1, scrollBar_->GetScrollPosition(),
                         static_cast<int32_t>(area.Height()), false);
    if (!(kept && StateBit(0, 4))) EnsureVisible(selected_);
}

void KTreeRows::ReleaseNodesBelow(const KTreeNode* item) {
    if (selected_ && selected_ != item && selected_->IsInSubtreeOf(item)) selected_ = nullptr;
    if (pending_ && pending_ != item && pending_->IsInSubtreeOf(item)) pending_ = nullptr;
    // Rows may be among them: none is listed until the caller rebuilds.
    rows_.clear();
}

void KTreeRows::Refresh() {
    RebuildRows();
    Invalidate();
}

void KTreeRows::OpenAncestors(KTreeNode* item) {
    for (KTreeNode* at = item->GetParentNode(); at; at = at->GetParentNode()) at->SetOpen(true);
}

void KTreeRows::EnsureVisible(KTreeNode* item) {
    if (!item) return;
    if (rows_.empty()) {
        OpenAncestors(item);
        if (rowHeight_ >= 1) {
            pending_ = nullptr;
            Refresh();
        } else {
            pending_ = item;
        }
        return;
    }
    if (rowHeight_ < 1) {
        pending_ = item;
        return;
    }
    const int32_t row = RowOf(item);
    if (row >= 0) {
        scrollBar_->EnsureVisible(row * rowHeight_, row * rowHeight_ + rowHeight_ - 1, true);
        Invalidate();
        return;
    }
    OpenAncestors(item);
    Refresh();
}

void KTreeRows::ScrollToRow(int32_t index) {
    if (rows_.empty()) return;
    index = std::clamp(index, 0, GetRowCount() - 1);
    if (rowHeight_ < 1) {
        pending_ = rows_[static_cast<size_t>(index)];
        return;
    }
    scrollBar_->EnsureVisible(index * rowHeight_, index * rowHeight_ + rowHeight_ - 1, true);
    Invalidate();
}

void KTreeRows::SetSelectedNode(KTreeNode* item, bool notify) {
    if (item == selected_) return;
    selected_ = item;
    // The selected node is always a listed row.
    if (item && RowOf(item) < 0) {
        OpenAncestors(item);
        RebuildRows();
    }
    EnsureVisible(item);
    Invalidate();
    if (notify) PostSelection();
}

void KTreeRows::PostSelection() {
    KControlEventArgs args{nullptr, this};
    SelectionEvent.Post(&GetMainEventQueue(), args);
}

void KTreeRows::PostItemEvent(KEvent<KTreeEventArgs>& event, KTreeNode* item) {
    KTreeEventArgs args{nullptr, this, nullptr, item};
    event.Post(&GetMainEventQueue(), args);
}

void KTreeRows::SelectRow(int32_t index, bool notify) {
    KTreeNode* item = GetRowNode(index);
    if (!item || item == selected_) return;
    selected_ = item;
    EnsureVisible(item);
    Invalidate();
    if (notify) PostSelection();
}

void KTreeRows::ToggleCheck(KTreeNode* item) {
    if (!item || !item->IsEnabled()) return;
    item->SetCheckState(item->GetCheckState() == 0 ? 1 : 0);
    const int32_t row = RowOf(item);
    if (row >= 0 && rowHeight_ > 0) {
        const KRect client = GetClientRect();
        const int32_t top = row * rowHeight_ + client.top - scrollBar_->GetScrollPosition();
        KRect band{client.left, top, client.right, top + rowHeight_ - 1};
        InvalidateRect(band);
    }
    PostItemEvent(CheckEvent, item);
}

void KTreeRows::ToggleOpen(KTreeNode* item) {
    if (!item || !item->HasChildren()) return;
    if (item->IsOpen()) {
        item->SetOpen(false);
        if (selected_ && selected_ != item && selected_->IsInSubtreeOf(item)) selected_ = item;
    } else {
        item->SetOpen(true);
        item->ReadChildren();
        if (item->ChildCount() > 0) EnsureVisible(item->ChildNode(item->ChildCount() - 1));
        EnsureVisible(item);
    }
    Refresh();
    PostItemEvent(OpenEvent, item);
    PostSelection();
}

void KTreeRows::SetSubtreeOpen(KTreeNode* item, bool open, bool refresh) {
    if (!item) item = root_;
    if (!item) return;
    if (open) {
        std::vector<KTreeNode*> stack;
        for (int32_t i = 0; i < item->ChildCount(); ++i) stack.push_back(item->ChildNode(i));
        while (!stack.empty()) {
            KTreeNode* at = stack.back();
            stack.pop_back();
            at->SetOpen(true);
            for (int32_t i = 0; i < at->ChildCount(); ++i) stack.push_back(at->ChildNode(i));
        }
    } else {
        for (int32_t i = 0; i < item->ChildCount(); ++i) item->ChildNode(i)->SetOpen(false);
    }
    for (KTreeNode* at = item->GetParentNode(); at; at = at->GetParentNode()) at->SetOpen(open);
    if (refresh) Refresh();
}

void KTreeRows::ReadProperties(KXmlNode& node) {
    KScrollList::ReadProperties(node);
    if (node.HasAttribute(KXmlName("checkboxes"))) SetShowsItemChecks(node.GetAttribute().GetBool() != 0);
    if (node.HasAttribute(KXmlName("showroot"))) {
        const bool show = node.GetAttribute().GetInteger() != 0;
        treeFlags_ = static_cast<uint8_t>(show ? treeFlags_ | kShowRoot : treeFlags_ & ~kShowRoot);
    }
}

void KTreeRows::GetContentSize(KSize& size) {
    UpdateRowHeight();
    size = KSize{0, minVisibleRows_ * rowHeight_};
}

void KTreeRows::UpdateRectangles() {
    KScrollList::UpdateRectangles();
    RebuildRows();
}

KTextLabel KTreeRows::GetRowLabel(KTreeNode* item, uint8_t) { return item->GetRowLabel(); }

void KTreeRows::PaintContent(KDrawer& drawer) {
    if (!root_ || rowHeight_ < 1) return;
    const KRect client = RowArea();
    const KRect saved = drawer.GetClipRect();
    const KRect clip = saved.Intersected(client);
    if (clip.IsEmpty()) return;
    const int32_t scroll = scrollBar_->GetScrollPosition();
    for (int32_t i = scroll / rowHeight_; i < GetRowCount(); ++i) {
        const int32_t top = i * rowHeight_ + client.top - scroll;
        if (top > client.bottom) break;
        const KRect band{client.left, top, client.right, top + rowHeight_ - 1};
        drawer.SetClipRect(band.Intersected(clip));
        PaintRow(drawer, KRect{client.left + 2, top, client.right - 2, band.bottom}, client, i);
    }
    drawer.SetClipRect(saved);
}

void KTreeRows::PaintRow(KDrawer& drawer, const KRect& row, const KRect& client, int32_t index) {
    KTreeNode* item = GetRowNode(index);
    if (!item) return;
    KStyleInterface* style = GetWindowStyle();
    const int32_t d = item->GetDepth(), s = ShowsRoot() ? 1 : 0;
    const int32_t L = client.left + margin_;
    uint8_t state = GetPaintState();
    if (!item->IsEnabled()) state &= static_cast<uint8_t>(~kPaintEnabled);
    const uint8_t savedState = drawer.GetPaintState();
    drawer.SetPaintState(state);
    const bool selected = item == selected_ && item->IsEnabled();
    const uint8_t rowFlags = static_cast<uint8_t>(item->GetFlags() | (selected ? KTreeNode::kSelected : 0));
    if (style) style->PaintItemBackground(this, drawer, row, rowFlags, selected);
    if (selected) {
        KColor mark = drawer.GetStyleColor(1);
        mark.SetAlpha(static_cast<uint8_t>(((uint32_t{mark.Alpha()} + 1) * 64) >> 8));
        drawer.FillRectangle(row, mark, KDrawMode::AlphaBlend);
    }
    int32_t textX = L + (d + s) * indent_;
    KRect checkBox = KRect::Empty();
    if (ShowsItemChecks() && item->HasCheckBox()) {
        const int32_t top = row.top + rowHeight_ / 2 - checkBoxSize_ / 2;
        checkBox = KRect{textX, top, textX + checkBoxSize_ - 1, top + checkBoxSize_ - 1};
        textX = checkBox.right + checkSpacing_;
    }
    if (lines_ && style) {
        int32_t x = L + (d + s - 1) * indent_ + lineOffset_;
        const int32_t m = (row.top + row.bottom) / 2;
        style->PaintTreeLine(this, drawer, x, row.top, x, item->GetNextSiblingNode() ? row.bottom : m);
        style->PaintTreeLine(this, drawer, x, m, textX - lineGap_, m);
        if (item->HasChildren()) {
            const int32_t e = expanderSize_;
            style->PaintTreeExpander(this, drawer, KRect{x - e / 2, m - e / 2, x - e / 2 + e, m - e / 2 + e}, x, m,
                                     item->IsOpen());
        }
        for (KTreeNode* up = item->GetParentNode(); up && (s || up != root_); up = up->GetParentNode()) {
            x -= indent_;
            if (up->GetNextSiblingNode()) style->PaintTreeLine(this, drawer, x, row.top, x, row.bottom);
        }
    }
    const KTextLabel label = GetRowLabel(item, rowFlags);
    if (const KTextLabelData* data = label.Data())
        data->Paint(drawer, KRect{textX, row.top, row.right, row.bottom}, 1, 255);
    if (!checkBox.IsEmpty() && style) style->PaintCheckMark(this, drawer, item->GetCheckState(), checkBox);
    drawer.SetPaintState(savedState);
}

KTreeRows::Zone KTreeRows::HitTest(KPoint local, int32_t& row) const {
    row = -1;
    const KRect client = GetClientRect();
    if (rowHeight_ < 1) return Zone::None;
    const int32_t r = (local.y - client.top + scrollBar_->GetScrollPosition()) / rowHeight_;
    if (local.y < client.top || r < 0 || r >= GetRowCount()) return Zone::None;
    row = r;
    const KTreeNode* item = rows_[static_cast<size_t>(r)];
    const int32_t d = item->GetDepth(), s = ShowsRoot() ? 1 : 0;
    const int32_t L = client.left + margin_;
    const int32_t text = L + (d + s) * indent_;
    if (ShowsItemChecks() && item->HasCheckBox() && local.x >= text && local.x <= text + checkBoxSize_)
        return Zone::CheckBox;
    const int32_t x0 = L + (d + s - 1) * indent_;
    if (item->HasChildren() && local.x >= x0 && local.x <= x0 + indent_) return Zone::Expander;
    return Zone::Row;
}

int32_t KTreeRows::GetCursorAt(KPoint point, KCursorImage*& bitmap) {
    int32_t row = -1;
    if (root_) {
        const Zone zone = HitTest(point, row);
        if (zone == Zone::CheckBox || zone == Zone::Expander) return klistkeys::kCursorHand;
    }
    return KScrollList::GetCursorAt(point, bitmap);
}

int32_t KTreeRows::OnEvent(KInputEvent& event) {
    if (!root_) return KScrollList::OnEvent(event);
    const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    switch (event.code) {
    case kInputLeftDown:
    case kInputLeftDoubleClick: {
        if (!GetClientRect().Contains(local)) break;
        int32_t row = -1;
        const Zone zone = HitTest(local, row);
        if (rows_.empty()) return 1;
        KTreeNode* item = GetRowNode(row);
        if (zone == Zone::CheckBox) {
            ToggleCheck(item);
            return 1;
        }
        if (zone == Zone::Expander) {
            ToggleOpen(item);
            return 1;
        }
        if (!item) return 1;
        if (treeFlags_ & kOpenOnClick) {
            if (treeFlags_ & kCloseOthersOnClick) SetSubtreeOpen(root_, false, false);
            for (KTreeNode* at = item; at; at = at->GetParentNode()) at->SetOpen(true);
            RebuildRows();
            SelectRow(RowOf(item), true);
            Refresh();
            ScrollToRow(RowOf(item));
        } else {
            SelectRow(row, true);
            if (event.code == kInputLeftDoubleClick) ToggleOpen(item);
        }
        return 1;
    }
    case kInputWheel:
        if (event.modifiers & (kModifierControl | kModifierAlt | kModifierShift)) break;
        return scrollBar_->OnEvent(event);
    case kInputKeyDown: {
        if (!selected_) break;
        const int32_t k = RowOf(selected_), n = GetRowCount();
        const int32_t page = rowHeight_ > 0 ? scrollBar_->GetPage() / rowHeight_ : 0;
        switch (event.keyCode) {
        case klistkeys::kEnter: ToggleOpen(selected_); return 1;
        case klistkeys::kSpace:
            if (ShowsItemChecks() && selected_->HasCheckBox())
                ToggleCheck(selected_);
            else
                ToggleOpen(selected_);
            return 1;
        case klistkeys::kPageUp: SelectRow(std::max(0, std::min(n - 1, k - page)), true); return 1;
        case klistkeys::kPageDown: SelectRow(std::max(0, std::min(n - 1, k + page)), true); return 1;
        case klistkeys::kEnd: SelectRow(n - 1, true); return 1;
        case klistkeys::kHome: SelectRow(0, true); return 1;
        case klistkeys::kUp:
            if (k > 0) SelectRow(k - 1, true);
            return 1;
        case klistkeys::kDown: SelectRow(k + 1, true); return 1;
        default: break;
        }
        break;
    }
    case kInputKeyUp:
        switch (event.keyCode) {
        case klistkeys::kEnter:
        case klistkeys::kSpace:
        case klistkeys::kPageUp:
        case klistkeys::kPageDown:
        case klistkeys::kEnd:
        case klistkeys::kHome:
        case klistkeys::kUp:
        case klistkeys::kDown: return 1;
        default: break;
        }
        break;
    default: break;
    }
    return KScrollList::OnEvent(event);
}

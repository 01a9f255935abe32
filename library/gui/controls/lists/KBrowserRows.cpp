#include "gui/controls/lists/KBrowserRows.h"

#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

void KRowAttachment::Set(KTagKind kind, KTagObject* object) {
    KTagObject* old = object_;
    const KTagKind oldKind = kind_;
    kind_ = kind;
    object_ = object;
    if (oldKind == KTagKind::Owned && old != object) delete old;
}

int32_t MeasureRowLabel(KControl& list, const KTextLabel& label, int32_t width) {
    const KTextLabelData* data = label.Data();
    if (!data) return 0;
    KDrawerToKBitmap drawer(nullptr, list.GetWindowStyle(), &list, list.GetPaintState());
    if (width < 1) {
        int32_t w = 0, h = 0;
        data->GetSize(drawer, w, h);
        return w;
    }
    return data->GetHeightForWidth(drawer, width, nullptr);
}

KBitmapListItem::KBitmapListItem(const KString& text) : text_(text) {}

KTextLabel KBitmapListItem::GetLabel() const {
    KTextLabel label(text_, 24);
    if (bitmap_.Width() > 0) label.Edit().SetBitmap(const_cast<KBitmap*>(&bitmap_));
    return label;
}

KBoundCheckListItem::KBoundCheckListItem(const KString& text, bool* bound) : text_(text), bound_(bound) {}

void KBoundCheckListItem::SetCheckState(int8_t state) {
    KListItemInterface::SetCheckState(state);
    changed_ = true;
    if (bound_ && *bound_ != (state != 0)) *bound_ = state != 0;
}

int32_t KBoundCheckListItem::CompareWith(const KListItemInterface& other) const {
    return text_.CompareNoCase(0, other.GetText());
}

int32_t KBoundCheckListItem::CompareWithText(const KString& text) const { return text_.CompareNoCase(0, text); }

KLabelListItem::KLabelListItem(const KTextLabel& label, const KString& extra) : extra_(extra) { label_ = label; }

int32_t KLabelListItem::CompareWith(const KListItemInterface& other) const {
    return GetText().CompareNoCase(0, other.GetText());
}

int32_t KLabelListItem::CompareWithText(const KString& text) const { return GetText().CompareNoCase(0, text); }

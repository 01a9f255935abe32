#pragma once
// The rows of the browsers' lists: a file row with its bitmap, a preset
// manager row whose check box mirrors an outside boolean, and a preset
// browser row around a ready label. Browser lists sort and search their
// rows by text without regard to case or accents.
//
// Rows may carry attachments: objects the row owns (kind Owned, deleted with
// the row) or only points at (any other kind).
#include "gui/controls/KControlTagSlots.h"
#include "gui/controls/lists/KListItem.h"
#include "gui/drawing/bitmaps/KBitmap.h"

#include <cstdint>

// An object a row points at, owned when its kind says so.
class KRowAttachment {
public:
    KRowAttachment() = default;
    ~KRowAttachment() { Reset(); }
    KRowAttachment(const KRowAttachment&) = delete;
    KRowAttachment& operator=(const KRowAttachment&) = delete;
    // Releases what it held (deleting an owned object) and takes the new one.
    void Set(KTagKind kind, KTagObject* object);
    void Reset() { Set(KTagKind::None, nullptr); }
    KTagKind Kind() const { return kind_; }
    KTagObject* Object() const { return object_; }

private:
    KTagKind kind_ = KTagKind::None;
    KTagObject* object_ = nullptr;
};

// The label's natural width (width < 1) or its height at that width,
// measured with a drawer of the list's style and paint state.
int32_t MeasureRowLabel(KControl& list, const KTextLabel& label, int32_t width);

// A file browser row: its text beside its bitmap. The label it gives points
// at the row's bitmap and is good while the row lives.
class KBitmapListItem : public KListItemInterface {
public:
    explicit KBitmapListItem(const KString& text);
    KBitmap& Bitmap() { return bitmap_; }
    KTextLabel GetLabel() const override;
    KString GetText() const override { return text_; }
    int32_t MeasureFor(KControl& list, int32_t width) override { return MeasureRowLabel(list, GetLabel(), width); }

private:
    KString text_;
    KBitmap bitmap_;
};

// A preset manager row whose check state is mirrored into an outside
// boolean ("Root", "preset" lists); a change of state marks the row changed.
class KBoundCheckListItem : public KListItemInterface {
public:
    // bound may be null (nothing mirrored).
    KBoundCheckListItem(const KString& text, bool* bound);
    void SetCheckState(int8_t state) override;
    bool IsChanged() const { return changed_; }
    void ClearChanged() { changed_ = false; }
    KRowAttachment& Attachment() { return attachment_; }
    KTextLabel GetLabel() const override { return KTextLabel(text_, 24); }
    KString GetText() const override { return text_; }
    int32_t CompareWith(const KListItemInterface& other) const override;
    int32_t CompareWithText(const KString& text) const override;

private:
    KString text_;
    bool* bound_;
    bool changed_ = false;
    KRowAttachment attachment_;
};

// A preset browser row showing a label it was given.
class KLabelListItem : public KListItemInterface {
public:
    explicit KLabelListItem(const KTextLabel& label, const KString& extra = KString());
    KString GetText() const override { return label_.GetText(); }
    int32_t MeasureFor(KControl& list, int32_t width) override { return MeasureRowLabel(list, label_, width); }
    int32_t CompareWith(const KListItemInterface& other) const override;
    int32_t CompareWithText(const KString& text) const override;
    KRowAttachment& FirstAttachment() { return first_; }
    KRowAttachment& SecondAttachment() { return second_; }
    const KString& GetExtra() const { return extra_; }

private:
    // Released in this order: the text, the attachments, then the label.
    KRowAttachment second_;
    KRowAttachment first_;
    KString extra_;
};

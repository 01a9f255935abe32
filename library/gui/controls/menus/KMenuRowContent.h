#pragma once
// What a menu row's label shows: a fixed icon column (as wide as a standard
// icon plus 3 pixels each side, kept when the row has no icon), then the
// caption in the bold font and, below it when there is one, the description
// at half alpha. A separator row draws a horizontal line across the row.
//
// The label keeps the row markup as its text; this drawable lays out the
// same cells so that rows measure and paint without a rich-text engine.
#include "gui/drawing/labels/KTextLabel.h"

#include <cstdint>

class KMenuRowContent final : public KLabelDrawable {
public:
    // icon outside the standard icons: an empty icon cell.
    KMenuRowContent(const KString& caption, const KString& description, int32_t icon);
    // The "<hline>" separator.
    static std::unique_ptr<KMenuRowContent> Separator();

    std::unique_ptr<KLabelDrawable> Clone() const override;
    void Paint(const KTextLabelData& label, KDrawer& drawer, const KRect& rect, uint8_t alpha) override;
    void GetSize(const KTextLabelData& label, KDrawer& drawer, int32_t& width, int32_t& height) override;
    // A row wider than the room it is given wraps its caption and its
    // description at blanks (GetHeightForWidth, Paint); its natural size is
    // one line each.
    bool CanWrap(const KTextLabelData&) override { return true; }
    int32_t GetWidthForHeight(const KTextLabelData& label, KDrawer& drawer, int32_t height) override;
    int32_t GetHeightForWidth(const KTextLabelData& label, KDrawer& drawer, int32_t width, int32_t* outWidth) override;
    int32_t GetMinimalWidth(const KTextLabelData& label, KDrawer& drawer) override;
    int32_t GetHeight(const KTextLabelData& label, KDrawer& drawer) override;

    int32_t GetIcon() const { return icon_; }
    bool IsSeparator() const { return separator_; }

private:
    KMenuRowContent() = default;
    int32_t IconColumnWidth(KDrawer& drawer) const;
    KString caption_;
    KString description_;  // the description's text without its tags
    int32_t icon_ = -1;
    bool separator_ = false;
};

// The description's plain text: markup tags removed.
KString StripRowMarkupTags(const KString& markup);

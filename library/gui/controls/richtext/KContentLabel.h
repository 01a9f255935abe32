#pragma once
// The rich text a label shows (KTextLabelData::SetRichText): a content's
// blocks, its text lines flowed into the label's width word by word (each
// run in its own font and colour), measured and painted alike.
#include "gui/controls/richtext/KContentBlocks.h"
#include "gui/drawing/labels/KTextLabel.h"

#include <memory>

class KContentLabel final : public KLabelDrawable {
public:
    // Parses the markup (a KException of the parser passes on).
    KContentLabel(const KString& markup, bool singleLine);
    // The blocks of a content (copied).
    explicit KContentLabel(const KContentBase& blocks, bool singleLine);

    std::unique_ptr<KLabelDrawable> Clone() const override;
    void Paint(const KTextLabelData& label, KDrawer& drawer, const KRect& rect, uint8_t alpha) override;
    void GetSize(const KTextLabelData& label, KDrawer& drawer, int32_t& width, int32_t& height) override;
    bool CanWrap(const KTextLabelData&) override { return !singleLine_; }
    int32_t GetWidthForHeight(const KTextLabelData& label, KDrawer& drawer, int32_t height) override;
    int32_t GetHeightForWidth(const KTextLabelData& label, KDrawer& drawer, int32_t width, int32_t* outWidth) override;
    int32_t GetMinimalWidth(const KTextLabelData& label, KDrawer& drawer) override;
    int32_t GetHeight(const KTextLabelData& label, KDrawer& drawer) override;

    const KContentBase& Blocks() const { return *blocks_; }

private:
    std::unique_ptr<KContentBase> blocks_;
    bool singleLine_ = false;
};

// Makes KTextLabelData::SetRichText build KContentLabels.
void InstallContentLabels();

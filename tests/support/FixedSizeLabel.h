#pragma once
// A text label whose content measures a fixed width and height whatever the
// fonts, for geometry tests of controls that lay out labels.
#include "gui/drawing/labels/KTextLabel.h"

#include <memory>

class FixedSizeContent final : public KLabelDrawable {
public:
    FixedSizeContent(int32_t width, int32_t height) : width_(width), height_(height) {}
    std::unique_ptr<KLabelDrawable> Clone() const override { return std::make_unique<FixedSizeContent>(*this); }
    void Paint(const KTextLabelData&, KDrawer&, const KRect&, uint8_t) override {}
    void GetSize(const KTextLabelData&, KDrawer&, int32_t& width, int32_t& height) override {
        width = width_;
        height = height_;
    }
    bool CanWrap(const KTextLabelData&) override { return false; }
    int32_t GetWidthForHeight(const KTextLabelData&, KDrawer&, int32_t) override { return width_; }
    int32_t GetHeightForWidth(const KTextLabelData&, KDrawer&, int32_t, int32_t* outWidth) override {
        if (outWidth) *outWidth = width_;
        return height_;
    }
    int32_t GetMinimalWidth(const KTextLabelData&, KDrawer&) override { return width_; }
    int32_t GetHeight(const KTextLabelData&, KDrawer&) override { return height_; }

private:
    int32_t width_;
    int32_t height_;
};

// A label of that size, without borders.
inline KTextLabel FixedSizeLabel(int32_t width, int32_t height) {
    KTextLabel label;
    KTextLabelData& data = label.Edit();
    data.SetDrawable(std::make_unique<FixedSizeContent>(width, height));
    data.SetBorders(0, 0);
    return label;
}

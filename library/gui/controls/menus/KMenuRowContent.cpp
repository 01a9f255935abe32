#include "gui/controls/menus/KMenuRowContent.h"

#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/fonts/KTextLayout.h"
#include "gui/drawing/masks/KAlphaMask.h"

#include <algorithm>

namespace {

constexpr int32_t kIconPadding = 3;
constexpr int32_t kBoldFont = 1;
constexpr int32_t kNormalFont = 0;
constexpr int32_t kSeparatorHeight = 5;

int32_t TextWidth(KDrawer& drawer, int32_t font, const KString& text) {
    KFont* f = drawer.GetStyleFont(font);
    return f && !text.IsEmpty() ? f->GetTextWidth(text) : 0;
}

int32_t LineHeight(KDrawer& drawer, int32_t font) {
    KFont* f = drawer.GetStyleFont(font);
    return f ? f->GetLineHeight() : 0;
}

// The text broken into lines at most width wide (a word wider than that
// keeps its own line): the height of its lines, and the widest line out.
int32_t WrappedHeight(KDrawer& drawer, int32_t font, const KString& text, int32_t width, int32_t& widest) {
    widest = 0;
    if (text.IsEmpty()) return 0;
    KStringGlyphSource source(text, drawer.GetStyleFont(font));
    return source.GetHeightForWidth(std::max(width, 1), &widest, 0);
}

}  // namespace

KString StripRowMarkupTags(const KString& markup) {
    KString out;
    bool inTag = false;
    for (int32_t i = 0; i < markup.Length(); ++i) {
        const char16_t c = markup.At(i);
        if (c == u'<') {
            inTag = true;
        } else if (c == u'>') {
            inTag = false;
        } else if (!inTag) {
            out.AppendChar(c);
        }
    }
    return out;
}

KMenuRowContent::KMenuRowContent(const KString& caption, const KString& description, int32_t icon)
    : caption_(caption),
      description_(StripRowMarkupTags(description)),
      icon_(icon >= 0 && icon < kStyleIconCount ? icon : -1) {}

std::unique_ptr<KMenuRowContent> KMenuRowContent::Separator() {
    std::unique_ptr<KMenuRowContent> row(new KMenuRowContent());
    row->separator_ = true;
    return row;
}

std::unique_ptr<KLabelDrawable> KMenuRowContent::Clone() const {
    std::unique_ptr<KMenuRowContent> copy(new KMenuRowContent());
    *copy = *this;
    return copy;
}

int32_t KMenuRowContent::IconColumnWidth(KDrawer& drawer) const {
    KAlphaMask* any = drawer.GetStyleIcon(0);
    return (any ? any->Width() : 0) + 2 * kIconPadding;
}

void KMenuRowContent::GetSize(const KTextLabelData&, KDrawer& drawer, int32_t& width, int32_t& height) {
    if (separator_) {
        width = 1;
        height = kSeparatorHeight;
        return;
    }
    width = IconColumnWidth(drawer) +
            std::max(TextWidth(drawer, kBoldFont, caption_), TextWidth(drawer, kNormalFont, description_));
    KAlphaMask* any = drawer.GetStyleIcon(0);
    const int32_t iconHeight = (any ? any->Height() : 0) + 2 * kIconPadding;
    const int32_t text = LineHeight(drawer, kBoldFont) + (description_.IsEmpty() ? 0 : LineHeight(drawer, kNormalFont));
    height = std::max(iconHeight, text);
}

int32_t KMenuRowContent::GetWidthForHeight(const KTextLabelData& label, KDrawer& drawer, int32_t) {
    int32_t w = 0, h = 0;
    GetSize(label, drawer, w, h);
    return w;
}

int32_t KMenuRowContent::GetHeightForWidth(const KTextLabelData& label, KDrawer& drawer, int32_t width,
                                           int32_t* outWidth) {
    int32_t w = 0, h = 0;
    GetSize(label, drawer, w, h);
    if (separator_ || w <= width) {
        if (outWidth) *outWidth = w;
        return h;
    }
    // Too wide for one line: the caption and the description wrap in the
    // room beside the icon column.
    const int32_t column = IconColumnWidth(drawer);
    int32_t captionWidth = 0, descriptionWidth = 0;
    const int32_t text = WrappedHeight(drawer, kBoldFont, caption_, width - column, captionWidth) +
                         WrappedHeight(drawer, kNormalFont, description_, width - column, descriptionWidth);
    if (outWidth) *outWidth = column + std::max(captionWidth, descriptionWidth);
    KAlphaMask* any = drawer.GetStyleIcon(0);
    return std::max((any ? any->Height() : 0) + 2 * kIconPadding, text);
}

int32_t KMenuRowContent::GetMinimalWidth(const KTextLabelData& label, KDrawer& drawer) {
    return GetWidthForHeight(label, drawer, 0);
}

int32_t KMenuRowContent::GetHeight(const KTextLabelData& label, KDrawer& drawer) {
    int32_t w = 0, h = 0;
    GetSize(label, drawer, w, h);
    return h;
}

void KMenuRowContent::Paint(const KTextLabelData&, KDrawer& drawer, const KRect& rect, uint8_t alpha) {
    KColor text = drawer.GetStyleColor(0);
    text.SetAlpha(static_cast<uint8_t>(((uint32_t{text.Alpha()} + 1) * alpha) >> 8));
    if (separator_) {
        const int32_t y = (rect.top + rect.bottom) / 2;
        KColor line = text;
        line.SetAlpha(static_cast<uint8_t>(((uint32_t{line.Alpha()} + 1) * 96) >> 8));
        drawer.Line(KPoint{rect.left, y}, KPoint{rect.right, y}, KPen{line, 1, KDrawMode::AlphaBlend});
        return;
    }
    const int32_t column = IconColumnWidth(drawer);
    if (icon_ >= 0)
        if (KAlphaMask* mask = drawer.GetStyleIcon(icon_)) {
            KRect drawn;
            drawer.DrawBitmapFitted(drawn, KRect{rect.left, rect.top, rect.left + column - 1, rect.bottom}, mask,
                                    mask->Bounds(), 0, text, KDrawMode::AlphaBlend, KSize{-1, -1});
        }
    // One line each while the texts fit the row; else wrapped as measured.
    const int32_t room = static_cast<int32_t>(rect.Width()) - column;
    int32_t boldHeight = LineHeight(drawer, kBoldFont);
    int32_t normalHeight = description_.IsEmpty() ? 0 : LineHeight(drawer, kNormalFont);
    uint8_t flags = 0x10;
    if (std::max(TextWidth(drawer, kBoldFont, caption_), TextWidth(drawer, kNormalFont, description_)) > room) {
        int32_t ignored = 0;
        boldHeight = WrappedHeight(drawer, kBoldFont, caption_, room, ignored);
        normalHeight = WrappedHeight(drawer, kNormalFont, description_, room, ignored);
        flags = 0;
    }
    const int32_t top = rect.top + std::max(0, (static_cast<int32_t>(rect.Height()) - boldHeight - normalHeight) / 2);
    KRect captionRect{rect.left + column, top, rect.right, top + boldHeight - 1};
    drawer.AlignedTextOutWithShadow(drawer.GetStyleFont(kBoldFont), captionRect, caption_, flags, text,
                                    KDrawMode::AlphaBlend);
    if (normalHeight > 0) {
        KColor dim = text;
        dim.SetAlpha(static_cast<uint8_t>(((uint32_t{text.Alpha()} + 1) * 128) >> 8));
        KRect descriptionRect{rect.left + column, top + boldHeight, rect.right, top + boldHeight + normalHeight - 1};
        drawer.AlignedTextOutWithShadow(drawer.GetStyleFont(kNormalFont), descriptionRect, description_, flags, dim,
                                        KDrawMode::AlphaBlend);
    }
}

#include "gui/drawing/labels/KTextLabel.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/fonts/KTextLayout.h"
#include "gui/drawing/keywords/GuiKeywordLists.h"
#include "gui/drawing/keywords/LabelKeywordLists.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

#include "core/errors/KException.h"

#include <atomic>

namespace {
bool Vertical(int32_t position) { return position == 2 || position == 3; }
std::atomic<KTextLabelData::RichTextMaker> g_richTextMaker{nullptr};
}  // namespace

// ---- content

KTextLabelData::KTextLabelData() { Clear(); }

KTextLabelData::~KTextLabelData() = default;

void KTextLabelData::Clear() {
    contentFlags = 0;
    text = KString();
    layoutFlags = 8;
    alpha = 255;
    colourIndex = 0;
    textCallback = nullptr;
    fontIndex = -1;
    imageAlignment = 0;
    imageAlpha = 255;
    imageColourIndex = 1;
    imageKind = 0;
    imageBitmap = nullptr;
    imageNumber = 0;
    imageCallback = nullptr;
    imagePosition = 1;
    spacing = 0;
    paintCallback = nullptr;
    ownedDrawable_.reset();
    drawable_ = nullptr;
    ownedBitmap_.reset();
    richText_.reset();
}

void KTextLabelData::CopyFrom(const KTextLabelData& s) {
    contentFlags = s.contentFlags;
    text = s.text;
    layoutFlags = s.layoutFlags;
    alpha = s.alpha;
    colourIndex = s.colourIndex;
    explicitColour = s.explicitColour;
    textCallback = s.textCallback;
    fontIndex = s.fontIndex;
    imageAlignment = s.imageAlignment;
    imageAlpha = s.imageAlpha;
    imageColourIndex = s.imageColourIndex;
    imageKind = s.imageKind;
    imageBitmap = s.imageBitmap;
    imageNumber = s.imageNumber;
    imageCallback = s.imageCallback;
    imagePosition = s.imagePosition;
    spacing = s.spacing;
    paintCallback = s.paintCallback;
    ownBorderX = s.ownBorderX;
    ownBorderY = s.ownBorderY;
    placement = s.placement;
    ownedDrawable_ = s.ownedDrawable_ ? s.ownedDrawable_->Clone() : nullptr;
    drawable_ = s.ownedDrawable_ ? ownedDrawable_.get() : s.drawable_;
    ownedBitmap_ = s.ownedBitmap_ ? std::make_unique<KBitmap>(*s.ownedBitmap_) : nullptr;
    if (s.ownedBitmap_ && s.imageBitmap == s.ownedBitmap_.get()) imageBitmap = ownedBitmap_.get();
    richText_ = s.richText_ ? s.richText_->Clone() : nullptr;
}

void KTextLabelData::SetContent(std::unique_ptr<KLabelDrawable> richText) {
    Clear();
    contentFlags = kRichText;
    richText_ = std::move(richText);
}

void KTextLabelData::SetRichText(const KString& markup) {
    const uint8_t remembered = layoutFlags;
    Clear();
    RichTextMaker maker = g_richTextMaker.load();
    if (maker == nullptr) throw KException(KString("Rich text is not implemented."));
    contentFlags = kRichText;
    richText_ = maker(markup, (remembered & 16) != 0);
    // Kept (without the text bit) so that the label's text still tells
    // what it shows.
    text = markup;
}

KTextLabelData::RichTextMaker KTextLabelData::SetRichTextMaker(RichTextMaker maker) {
    return g_richTextMaker.exchange(maker);
}

void KTextLabelData::SetText(const KString& value) {
    contentFlags |= kText;
    text = value;
    textCallback = nullptr;
}

void KTextLabelData::SetBitmap(KImageBase* bitmap) {
    imageKind = 0;
    imageBitmap = bitmap;
    contentFlags |= kImage;
}

void KTextLabelData::SetOwnedBitmap(std::unique_ptr<KBitmap> bitmap) {
    ownedBitmap_ = std::move(bitmap);
    SetBitmap(ownedBitmap_.get());
}

void KTextLabelData::SetIconBitmap(KImageBase* mask, int32_t index) {
    imageKind = 1;
    imageBitmap = mask;
    imageColourIndex = index;
    contentFlags |= kImage;
}

void KTextLabelData::SetIcon(int32_t number) {
    imageKind = 2;
    imageNumber = number;
    contentFlags |= kImage;
}

void KTextLabelData::SetStyleBitmap(int32_t number) {
    imageKind = 3;
    imageNumber = number;
    contentFlags |= kImage;
}

void KTextLabelData::SetBorders(int16_t x, int16_t y) {
    ownBorderX = x;
    ownBorderY = y;
    contentFlags |= kOwnBorderX | kOwnBorderY;
}

void KTextLabelData::SetDrawable(std::unique_ptr<KLabelDrawable> drawable) {
    ownedDrawable_ = std::move(drawable);
    drawable_ = ownedDrawable_.get();
    contentFlags |= kCustom;
}

int32_t KTextLabelData::GetBorderX(KDrawer& drawer) const {
    return (contentFlags & kOwnBorderX) ? ownBorderX : drawer.GetStyleMetric(2);
}

int32_t KTextLabelData::GetBorderY(KDrawer& drawer) const {
    return (contentFlags & kOwnBorderY) ? ownBorderY : drawer.GetStyleMetric(3);
}

int32_t KTextLabelData::Gap(KDrawer& drawer) const {
    return std::max(drawer.GetStyleMetric(imagePosition >= 2 ? 1 : 0), spacing);
}

KString KTextLabelData::CleanText(const KString& source) {
    KString out = source;
    int32_t from = 0;
    while (true) {
        const int32_t at = out.Find(KString(" # "), from);
        if (at < 0) break;
        out.ReplaceRange(at, 3, KString(" "));
        from = at + 1;
    }
    return out;
}

KString KTextLabelData::GetLabelText() const {
    KString raw = text;
    if (textCallback) textCallback(raw, *this);
    return CleanText(raw);
}

KImageBase* KTextLabelData::GetImage(KDrawer& drawer) const {
    switch (imageKind) {
    case 0:
    case 1: return imageBitmap;
    case 2: return drawer.GetStyleIcon(imageNumber);
    case 3: return drawer.GetStyleBitmap(imageNumber);
    case 4: return imageCallback ? imageCallback(*this) : nullptr;
    default: return nullptr;
    }
}

KTextLabelData::ImageSize KTextLabelData::SizeOf(KDrawer& drawer, const KImageBase* image) const {
    if (image == nullptr) return {};
    if (!(image->Flags() & KImageBase::kScaledWithStyle)) return {image->Width(), image->Height()};
    const int32_t f = image->UnitDivisor() > 0 ? image->UnitDivisor() : 1;
    return {drawer.StyleUnitsToPixelsX(image->Width()) / f, drawer.StyleUnitsToPixelsY(image->Height()) / f};
}

KColor KTextLabelData::TextColour(KDrawer& drawer) const {
    return colourIndex == -1 ? explicitColour : drawer.GetStyleColor(colourIndex);
}

void KTextLabelData::Paint(KDrawer& drawer, const KRect& rect, int32_t placementOverride, uint8_t callerAlpha) const {
    const int32_t bx = GetBorderX(drawer), by = GetBorderY(drawer);
    KColor colour = TextColour(drawer);
    const uint32_t labelAlpha = ((uint32_t{colour.Alpha()} + 1) * alpha) >> 8;
    colour.SetAlpha(static_cast<uint8_t>(((labelAlpha + 1) * callerAlpha) >> 8));
    KFont* font = drawer.GetStyleFont(fontIndex);

    KRect placed = rect;
    const int32_t P = placementOverride >= 0 ? placementOverride : placement;
    if (P != 5) {
        const auto W = static_cast<int32_t>(rect.Width()), H = static_cast<int32_t>(rect.Height());
        const int32_t m = GetHeightForWidth(drawer, W, nullptr);
        const int32_t o = GetWidthForHeight(drawer, m);
        if (m >= 1 && o >= 1) {
            if (!(P & 1)) {
                const int32_t w = std::min(o, W);
                if (P & 2) {
                    placed.left = placed.right - w + 1;
                } else {
                    placed.left += (W - w) / 2;
                    placed.right = placed.left + w - 1;
                }
            }
            if (!(P & 4)) {
                const int32_t h = std::min(m, H);
                if (P & 8) {
                    placed.top = placed.bottom - h + 1;
                } else {
                    placed.top += (H - h) / 2;
                    placed.bottom = placed.top + h - 1;
                }
            }
        }
    }
    const KRect content{placed.left + bx, placed.top + by, placed.right - bx, placed.bottom - by};
    KDrawerClipScope clip(drawer, rect, true);
    if (clip.IsEmpty()) return;

    if (contentFlags & kCustom) {
        if (paintCallback)
            paintCallback(*this, drawer, content, colour.Alpha());
        else if (drawable_)
            drawable_->Paint(*this, drawer, content, colour.Alpha());
        return;
    }
    if (KLabelDrawable* rich = Rich()) {
        rich->Paint(*this, drawer, content, colour.Alpha());
        return;
    }
    const auto ai = static_cast<uint8_t>(((uint32_t{callerAlpha} + 1) * imageAlpha) >> 8);
    const bool hasText = (contentFlags & kText) != 0, hasImage = (contentFlags & kImage) != 0;
    if (hasText && hasImage) {
        KImageBase* image = GetImage(drawer);
        const ImageSize size = SizeOf(drawer, image);
        const int32_t g = Gap(drawer), wi = size.width, hi = size.height;
        const int32_t l = content.left, t = content.top, r = content.right, b = content.bottom;
        KRect textRect, imageRect;
        switch (imagePosition) {
        case 0: textRect = {l, t, r - g - wi, b}, imageRect = {r - wi + 1, t, r, b}; break;
        case 1: textRect = {l + g + wi, t, r, b}, imageRect = {l, t, l + wi - 1, b}; break;
        case 2: textRect = {l, t, r, b - g - hi}, imageRect = {l, b - hi + 1, r, b}; break;
        case 3: textRect = {l, t + g + hi, r, b}, imageRect = {l, t, r, t + hi - 1}; break;
        default: return;
        }
        drawer.AlignedTextOutWithShadow(font, textRect, GetLabelText(), layoutFlags, colour, KDrawMode::AlphaBlend);
        PaintImage(drawer, imageRect, image, imageAlignment, ai, KDrawMode::AlphaBlend);
    } else if (hasText) {
        KRect textRect = content;
        drawer.AlignedTextOutWithShadow(font, textRect, GetLabelText(), layoutFlags, colour, KDrawMode::AlphaBlend);
    } else if (hasImage) {
        PaintImage(drawer, content, GetImage(drawer), imageAlignment, ai, KDrawMode::AlphaBlend);
    }
}

void KTextLabelData::PaintImage(KDrawer& drawer, const KRect& rect, KImageBase* image, uint8_t alignment,
                                uint8_t imageAlphaValue, KDrawMode mode) const {
    if (image == nullptr) return;
    const ImageSize size = SizeOf(drawer, image);
    KRect drawn;
    if (imageKind == 1 || imageKind == 2) {
        KColor colour = imageColourIndex == -1 ? explicitColour : drawer.GetStyleColor(imageColourIndex);
        colour.SetAlpha(static_cast<uint8_t>(((uint32_t{colour.Alpha()} + 1) * imageAlphaValue) >> 8));
        auto* mask = dynamic_cast<KAlphaMask*>(image);
        if (mask == nullptr) return;
        drawer.DrawBitmapFitted(drawn, rect, mask, mask->Bounds(), alignment, colour, mode,
                                KSize{size.width, size.height});
    } else {
        auto* bitmap = dynamic_cast<KBitmap*>(image);
        if (bitmap == nullptr) return;
        const KColor style = drawer.GetStyleColor(1);
        const auto a = static_cast<uint8_t>(((uint32_t{style.Alpha()} + 1) * imageAlphaValue) >> 8);
        drawer.DrawImageFitted(drawn, rect, bitmap, bitmap->Bounds(), alignment, a, mode,
                               KSize{size.width, size.height});
    }
}

int32_t KTextLabelData::GetHeightForWidth(KDrawer& drawer, int32_t width, int32_t* outWidth) const {
    const int32_t bx = GetBorderX(drawer), by = GetBorderY(drawer);
    const int32_t iw = width - 2 * bx;
    if (contentFlags & kCustom) {
        if (paintCallback || drawable_ == nullptr) {
            if (outWidth) *outWidth = 0;
            return 0;
        }
        const int32_t h = drawable_->GetHeightForWidth(*this, drawer, iw, outWidth) + 2 * by;
        if (outWidth) *outWidth += 2 * bx;
        return h;
    }
    if (KLabelDrawable* rich = Rich()) {
        const int32_t h = rich->GetHeightForWidth(*this, drawer, iw, outWidth) + 2 * by;
        if (outWidth) *outWidth += 2 * bx;
        return h;
    }
    const bool hasImage = (contentFlags & kImage) != 0;
    const ImageSize size = hasImage ? SizeOf(drawer, GetImage(drawer)) : ImageSize{};
    const int32_t wi = size.width, hi = size.height, g = hasImage ? Gap(drawer) : 0;
    int32_t out = wi, height = hi;
    const KString label = (contentFlags & kText) ? GetLabelText() : KString();
    if (!label.IsEmpty()) {
        KStringGlyphSource source(label, drawer.GetStyleFont(fontIndex));
        int32_t tw = 0;
        if (hasImage && Vertical(imagePosition)) {
            const int32_t th = source.GetHeightForWidth(iw, &tw, layoutFlags);
            height = hi + g + th;
            out = std::max(wi, tw);
        } else if (hasImage) {
            const int32_t th = source.GetHeightForWidth(iw - wi - g, &tw, layoutFlags);
            height = std::max(th, hi);
            out = wi + g + tw;
        } else {
            height = source.GetHeightForWidth(iw, &tw, layoutFlags);
            out = tw;
        }
    }
    if (outWidth) *outWidth = out + 2 * bx;
    return height + 2 * by;
}

int32_t KTextLabelData::GetWidthForHeight(KDrawer& drawer, int32_t height) const {
    const int32_t bx = GetBorderX(drawer), by = GetBorderY(drawer);
    const int32_t ih = height - 2 * by;
    if (contentFlags & kCustom) {
        if (paintCallback || drawable_ == nullptr) return 0;
        return drawable_->GetWidthForHeight(*this, drawer, ih) + 2 * bx;
    }
    if (KLabelDrawable* rich = Rich()) return rich->GetWidthForHeight(*this, drawer, ih) + 2 * bx;
    const bool hasImage = (contentFlags & kImage) != 0;
    const ImageSize size = hasImage ? SizeOf(drawer, GetImage(drawer)) : ImageSize{};
    const int32_t wi = size.width, hi = size.height, g = hasImage ? Gap(drawer) : 0;
    const KString label = (contentFlags & kText) ? GetLabelText() : KString();
    int32_t width = wi;
    if (!label.IsEmpty()) {
        KStringGlyphSource source(label, drawer.GetStyleFont(fontIndex));
        if (hasImage && Vertical(imagePosition))
            width = std::max(wi, source.GetWidthForHeight(ih - hi - g, layoutFlags));
        else if (hasImage)
            width = g + wi + source.GetWidthForHeight(ih, layoutFlags);
        else
            width = source.GetWidthForHeight(ih, layoutFlags);
    }
    return width + 2 * bx;
}

void KTextLabelData::GetSize(KDrawer& drawer, int32_t& width, int32_t& height) const {
    const int32_t bx = GetBorderX(drawer), by = GetBorderY(drawer);
    width = height = 0;
    if (contentFlags & kCustom) {
        if (!paintCallback && drawable_ != nullptr) drawable_->GetSize(*this, drawer, width, height);
        return;
    }
    if (KLabelDrawable* rich = Rich()) {
        rich->GetSize(*this, drawer, width, height);
        if (width > 0) width += 2 * bx;
        height += 2 * by;
        return;
    }
    const bool hasImage = (contentFlags & kImage) != 0;
    const ImageSize size = hasImage ? SizeOf(drawer, GetImage(drawer)) : ImageSize{};
    const int32_t wi = size.width, hi = size.height, g = hasImage ? Gap(drawer) : 0;
    if (contentFlags & kText) {
        KFont* font = drawer.GetStyleFont(fontIndex);
        const KString label = GetLabelText();
        KSize text{0, font ? font->GetLineHeight() : 0};
        if (!label.IsEmpty() && font != nullptr) text = font->GetTextSize(label);
        if (hasImage && Vertical(imagePosition)) {
            width = std::max(wi, text.width);
            height = hi + text.height + g;
        } else if (hasImage) {
            width = wi + text.width + g;
            height = std::max(hi, text.height);
        } else {
            width = text.width;
            height = text.height;
        }
    } else if (hasImage) {
        width = wi;
        height = hi;
    }
    if (width > 0) width += 2 * bx;
    height += 2 * by;
}

int32_t KTextLabelData::GetMinimalWidth(KDrawer& drawer) const {
    const int32_t bx = GetBorderX(drawer);
    if (contentFlags & kCustom) {
        if (paintCallback || drawable_ == nullptr) return 0;
        return drawable_->GetMinimalWidth(*this, drawer) + 2 * bx;
    }
    if (KLabelDrawable* rich = Rich()) return rich->GetMinimalWidth(*this, drawer) + 2 * bx;
    const bool hasImage = (contentFlags & kImage) != 0;
    const ImageSize size = hasImage ? SizeOf(drawer, GetImage(drawer)) : ImageSize{};
    const int32_t wi = size.width;
    const KString label = (contentFlags & kText) ? GetLabelText() : KString();
    int32_t width = wi;
    if (!label.IsEmpty()) {
        KStringGlyphSource source(label, drawer.GetStyleFont(fontIndex));
        const int32_t c = source.GetMinWidth(layoutFlags);
        if (hasImage && Vertical(imagePosition))
            width = std::max(wi, c);
        else
            width = wi + c + (hasImage ? std::max(drawer.GetStyleMetric(0), spacing) : 0);
    }
    return width + 2 * bx;
}

int32_t KTextLabelData::GetHeight(KDrawer& drawer) const {
    const int32_t by = GetBorderY(drawer);
    if (contentFlags & kCustom) {
        if (paintCallback || drawable_ == nullptr) return 0;
        return drawable_->GetHeight(*this, drawer) + 2 * by;
    }
    if (KLabelDrawable* rich = Rich()) return rich->GetHeight(*this, drawer) + 2 * by;
    const bool hasImage = (contentFlags & kImage) != 0;
    const ImageSize size = hasImage ? SizeOf(drawer, GetImage(drawer)) : ImageSize{};
    const int32_t hi = size.height;
    const KString label = (contentFlags & kText) ? GetLabelText() : KString();
    int32_t height = hi;
    if (!label.IsEmpty()) {
        KStringGlyphSource source(label, drawer.GetStyleFont(fontIndex));
        const int32_t th = KTextLayout(KTextLayout::kNoLimit, &source, 0).TotalHeight();
        if (hasImage && Vertical(imagePosition))
            height = hi + th + std::max(drawer.GetStyleMetric(1), spacing);
        else
            height = std::max(hi, th);
    }
    return height + 2 * by;
}

bool KTextLabelData::CanWrap() const {
    if (contentFlags & kCustom) return !paintCallback && drawable_ != nullptr && drawable_->CanWrap(*this);
    if (KLabelDrawable* rich = Rich()) return rich->CanWrap(*this);
    if (contentFlags & kText) return (layoutFlags & 16) == 0;
    return false;
}

void KTextLabelData::ReadDescription(KXmlNode& node) {
    // Rich text takes the place of the text and the picture.
    const bool rich = node.HasAttribute(KXmlName("stml"));
    if (rich) SetRichText(node.GetAttribute().GetString());
    if (!rich && node.HasAttribute(KXmlName("text"))) SetText(node.GetAttribute().GetString());
    const bool hasIcon = !rich && node.HasAttribute(KXmlName("icon"));
    if (hasIcon) {
        imageKind = 2;
        imageNumber = KeywordIndexOr(LabelIconKeywords(), node.GetAttribute().GetString(), 0);
        contentFlags |= kImage;
    } else if (!rich && node.HasAttribute(KXmlName("bitmap"))) {
        imageKind = 3;
        imageNumber = KeywordIndexOr(LabelBitmapKeywords(), node.GetAttribute().GetString(), 0);
        contentFlags |= kImage;
    }
    if (node.HasAttribute(KXmlName("font")))
        fontIndex = KeywordIndexOr(LabelFontKeywords(), node.GetAttribute().GetString(), 0);
    if (node.HasAttribute(KXmlName("alignment")))
        placement = static_cast<uint8_t>(KeywordIndexOr(LabelAlignmentKeywords(), node.GetAttribute().GetString(), 0));
    if (node.HasAttribute(KXmlName("borderx"))) {
        ownBorderX = node.GetAttribute().GetInt16();
        contentFlags |= kOwnBorderX;
    }
    if (node.HasAttribute(KXmlName("bordery"))) {
        ownBorderY = node.GetAttribute().GetInt16();
        contentFlags |= kOwnBorderY;
    }
    if (node.HasAttribute(KXmlName("spacebetweentextandbitmap"))) spacing = node.GetAttribute().GetInteger();
}

// ---- handle

KTextLabel::KTextLabel(const KString& value, uint8_t layoutFlags) : shared_(new KTextLabelShared) {
    shared_->data.SetText(value);
    shared_->data.layoutFlags = layoutFlags;
}

KTextLabel::KTextLabel(const KTextLabel& other) : shared_(other.shared_) {
    if (shared_) shared_->count.fetch_add(1, std::memory_order_relaxed);
}

KTextLabel& KTextLabel::operator=(const KTextLabel& other) {
    if (other.shared_) other.shared_->count.fetch_add(1, std::memory_order_relaxed);
    Drop();
    shared_ = other.shared_;
    return *this;
}

KTextLabel::~KTextLabel() { Drop(); }

void KTextLabel::Drop() noexcept {
    if (shared_ && shared_->count.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete shared_;
    shared_ = nullptr;
}

KTextLabelData& KTextLabel::Edit() {
    if (shared_ == nullptr) {
        shared_ = new KTextLabelShared;
    } else if (shared_->count.load(std::memory_order_acquire) > 1) {
        auto* copy = new KTextLabelShared;
        copy->data.CopyFrom(shared_->data);
        Drop();
        shared_ = copy;
    }
    return shared_->data;
}

KString KTextLabel::GetText() const {
    if (shared_ == nullptr) return KString();
    KString out = shared_->data.text;
    if (shared_->data.textCallback) shared_->data.textCallback(out, shared_->data);
    return out;
}

void KTextLabel::SetText(const KString& value) {
    KTextLabelData& data = Edit();
    data.text = value;
    data.contentFlags |= KTextLabelData::kText;
}

KImageBase* KTextLabel::GetImage(KDrawer& drawer) const { return shared_ ? shared_->data.GetImage(drawer) : nullptr; }

void KTextLabel::ReadDescription(KXmlNode& node) { Edit().ReadDescription(node); }

void ClearTextLabelArray(KArray<KTextLabel*>& array, bool keepHandles, bool freeStorage) {
    for (KTextLabel*& slot : array) {
        if (!keepHandles) delete slot;
        slot = nullptr;
    }
    array.Clear(false, freeStorage);
}

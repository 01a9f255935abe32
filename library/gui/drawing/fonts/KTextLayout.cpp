#include "gui/drawing/fonts/KTextLayout.h"

#include "gui/drawing/fonts/KFont.h"

#include <algorithm>

namespace {
// The running measures of a line, and the set saved at its last break.
struct LineMeasures {
    int32_t width = 0;
    int32_t ascent = 0;
    int32_t height = 0;
    int32_t advance = 0;
    int32_t fontHeight = 0;

    // A glyph of this font makes the line at least one line of the font high.
    void TakeFont(const KFont& font) {
        const KFontFace* face = font.GetFace();
        const int32_t L = face->LineHeight();
        height = std::max(height, L);
        advance = std::max(advance, L + font.verticalSpace);
        fontHeight = std::max(fontHeight, L);
        ascent = std::max(ascent, face->Ascent());
    }
};
}  // namespace

KTextLayout::KTextLayout(const KRect& rect, KGlyphSource* source, uint8_t flags)
    : source_(source), rect_(rect), flags_(flags) {
    width_ = static_cast<int32_t>(std::clamp<int64_t>(rect.Width(), INT32_MIN, INT32_MAX));
    height_ = static_cast<int32_t>(std::clamp<int64_t>(rect.Height(), INT32_MIN, INT32_MAX));
    if (flags_ & 0x10) {
        lineCount_ = 1;
        source_->Seek(0);
        MeasureBlock();
        totalHeight_ = lineHeight_;
        widestLine_ = lineWidth_;
    } else {
        int32_t items = 0, lastAdvance = 0, lastHeight = 0;
        source_->Seek(0);
        while (true) {
            MeasureLine(width_);
            if (itemsConsumed_ == 0) break;
            ++lineCount_;
            totalHeight_ += lineAdvance_;
            widestLine_ = std::max(widestLine_, lineWidth_);
            lastAdvance = lineAdvance_;
            lastHeight = lineHeight_;
            items += itemsConsumed_;
            source_->Seek(items);
        }
        if (lineCount_ > 0) totalHeight_ = totalHeight_ - lastAdvance + lastHeight;
    }
    int32_t offset = 0;
    if (flags_ & 8)
        offset = std::max(0, (height_ - totalHeight_) / 2);
    else if (flags_ & 4)
        offset = std::max(0, height_ - totalHeight_);
    nextLineTop_ = rect_.top + offset;
    itemsDone_ = 0;
    lineIndex_ = 0;
    StartLine();
}

void KTextLayout::ResetLine() {
    spaces_ = remainder_ = extraPerItem_ = 0;
    hardBreak_ = endReached_ = false;
    lineWidth_ = lineHeight_ = lineAdvance_ = lineFontHeight_ = 0;
    lineAscent_ = 0;
    itemsLeft_ = itemsConsumed_ = 0;
}

void KTextLayout::MeasureLine(int32_t W) {
    ResetLine();
    LineMeasures run, saved;
    int32_t n = 0, b = 0;
    while (!source_->AtEnd()) {
        if (!source_->IsCharacter()) {
            int32_t ow = 0, oh = 0;
            source_->NextObject(ow, oh);
            if (int64_t{run.width} + ow > W) {
                if (run.width > 0) break;
                ow = W;
            }
            run.height = std::max(run.height, oh);
            run.width += ow;
        } else {
            char16_t code = 0;
            KFont* font = source_->NextChar(code);
            if (font != nullptr && font->HasFace()) {
                run.TakeFont(*font);
                bool measure = true;
                if (code <= 32) {
                    saved = run;
                    if (code == 10) {
                        hardBreak_ = true;
                        b = n + 1;
                        break;
                    }
                    b = n + 1;
                    if (code == 32 || code == 9)
                        ++spaces_;
                    else
                        measure = false;
                }
                if (measure) {
                    const int64_t next = int64_t{run.width} + font->AdvanceOf(code);
                    if (next > W) break;
                    run.width = static_cast<int32_t>(next);
                }
            }
        }
        ++n;
        if (source_->AtEnd()) {
            hardBreak_ = endReached_ = true;
            break;
        }
    }
    const LineMeasures* use = &run;
    if (endReached_ || b == 0) {
        itemsLeft_ = itemsConsumed_ = n;
    } else {
        --spaces_;
        use = &saved;
        itemsLeft_ = b - 1;
        itemsConsumed_ = b;
    }
    lineWidth_ = use->width;
    lineHeight_ = use->height;
    lineAdvance_ = use->advance;
    lineAscent_ = use->ascent;
    lineFontHeight_ = use->fontHeight;
    if (lineFontHeight_ == 0) lineAscent_ = lineHeight_ - 1;
}

void KTextLayout::MeasureBlock() {
    ResetLine();
    if (source_->AtEnd()) {
        hardBreak_ = endReached_ = true;
        return;
    }
    LineMeasures run;
    int32_t n = 0;
    bool lastWasBlank = false;
    while (!source_->AtEnd()) {
        lastWasBlank = false;
        if (!source_->IsCharacter()) {
            int32_t ow = 0, oh = 0;
            source_->NextObject(ow, oh);
            run.width += ow;
            run.height = std::max(run.height, oh);
            run.advance = std::max(run.advance, oh);
        } else {
            char16_t code = 0;
            KFont* font = source_->NextChar(code);
            if (code == 10) {
                hardBreak_ = true;
                break;
            }
            if (font != nullptr && font->HasFace()) {
                run.TakeFont(*font);
                if (code == 32 || code == 9) ++spaces_;
                if (code > 32 || code == 32 || code == 9) run.width += font->AdvanceOf(code);
            }
            lastWasBlank = code >= 1 && code <= 32;
        }
        ++n;
    }
    if (source_->AtEnd() && !hardBreak_) {
        hardBreak_ = endReached_ = true;
        if (lastWasBlank) --n;
    }
    itemsLeft_ = itemsConsumed_ = std::max(n, 0);
    lineWidth_ = run.width;
    lineHeight_ = run.height;
    lineAdvance_ = run.advance;
    lineAscent_ = run.ascent;
    lineFontHeight_ = run.fontHeight;
    if (lineFontHeight_ == 0) lineAscent_ = lineHeight_ - 1;
}

void KTextLayout::StartLine() {
    source_->Seek(itemsDone_);
    bool last;
    if (flags_ & 0x10) {
        last = true;
    } else {
        MeasureLine(width_);
        last = endReached_;
    }
    const int32_t c = itemsConsumed_;
    if (c == 0) return;
    itemsDone_ += c;
    penX_ = rect_.left;
    penY_ = nextLineTop_;
    if ((flags_ & 3) != 3) {
        if ((flags_ & 3) == 1)
            penX_ += (width_ - lineWidth_ + 1) >> 1;
        else if ((flags_ & 3) == 2)
            penX_ += width_ - lineWidth_;
    } else if (!last && !hardBreak_) {
        const int32_t free = width_ - lineWidth_;
        extraPerItem_ = c >= 2 ? free / (c - 1) : 0;
        remainder_ = free - extraPerItem_ * (c - 1);
    }
    source_->Seek(itemsDone_ - c);
    nextLineTop_ += lineAdvance_;
}

bool KTextLayout::NextItem(KTextLayoutItem& item) {
    if (source_->AtEnd()) return false;
    int32_t advance = 0, yAdvance = 0;
    item = KTextLayoutItem{};
    while (true) {
        if (itemsLeft_ < 1) return false;
        --itemsLeft_;
        if (!source_->IsCharacter()) {
            int32_t ow = 0, oh = 0;
            source_->NextObject(ow, oh);
            item.isObject = true;
            currentGlyph_ = nullptr;
            advance = ow;
            break;
        }
        char16_t code = 0;
        KFont* font = source_->NextChar(code);
        if (font == nullptr || !font->HasFace()) {
            currentGlyph_ = nullptr;
            break;
        }
        if (code <= 31 && code != 9) {
            currentGlyph_ = nullptr;
            if (source_->AtEnd()) return false;
            continue;
        }
        KGlyph* glyph = font->GetFace()->GetGlyph(font->MapCase(code));
        currentGlyph_ = glyph;
        if (glyph->mask) {
            item.maskX = penX_ + glyph->left;
            item.maskY = penY_ + lineAscent_ - glyph->top - font->verticalShift;
            item.mask = glyph->mask.get();
        }
        advance = font->AdvanceOf(code);
        yAdvance = glyph->advanceY;
        if ((code == 9 || code == 32) && spaces_ > 0) {
            const int32_t q = remainder_ / spaces_;
            advance += q;
            remainder_ -= q;
            --spaces_;
        }
        break;
    }
    item.left = penX_;
    item.right = penX_ + advance - 1;
    item.top = penY_;
    item.bottom = penY_ + lineHeight_ - 1;
    penX_ += advance + extraPerItem_;
    penY_ += yAdvance;
    return true;
}

bool KTextLayout::NextGlyph(KTextLayoutItem& item) {
    while (lineIndex_ < lineCount_) {
        if (NextItem(item)) return true;
        if (nextLineTop_ > rect_.bottom) return false;
        StartLine();
        ++lineIndex_;
    }
    return false;
}

// ---- measures of a source

int32_t KGlyphSource::GetMaxWordWidth() {
    Seek(0);
    int32_t word = 0, widest = 0;
    while (!AtEnd()) {
        if (!IsCharacter()) {
            int32_t w = 0, h = 0;
            NextObject(w, h);
            word += w;
            continue;
        }
        char16_t code = 0;
        KFont* font = NextChar(code);
        if (font == nullptr || !font->HasFace()) continue;
        if (code <= 32) {
            widest = std::max(widest, word);
            word = 0;
        } else {
            word += font->AdvanceOf(code);
        }
    }
    return std::max(widest, word);
}

int32_t KGlyphSource::GetHeightForWidth(int32_t width, int32_t* widestLine, uint8_t flags) {
    KTextLayout layout(KRect{0, 0, width - 1, 0x7ffffffe}, this, flags);
    if (widestLine) *widestLine = layout.WidestLine();
    return layout.TotalHeight();
}

int32_t KGlyphSource::GetMinWidth(uint8_t flags) {
    if (flags & 0x10) return KTextLayout(KTextLayout::kNoLimit, this, flags).WidestLine();
    return GetMaxWordWidth();
}

int32_t KGlyphSource::GetWidthForHeight(int32_t height, uint8_t flags) {
    if (flags & 0x10) return KTextLayout(KTextLayout::kNoLimit, this, 0).WidestLine();
    int32_t lo = GetMaxWordWidth();
    int32_t hi = KTextLayout(KRect{0, 0, 0x7ffffffd, 0x7ffffffe}, this, 0).WidestLine();
    while (hi - lo >= 2) {
        const int32_t mid = lo + (hi - lo) / 2;
        KTextLayout layout(KRect{0, 0, mid - 1, 0x7ffffffe}, this, 0);
        if (layout.TotalHeight() > height)
            lo = mid;
        else
            hi = layout.WidestLine();
    }
    return hi;
}

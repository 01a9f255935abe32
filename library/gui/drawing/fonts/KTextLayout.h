#pragma once
// KTextLayout: breaks a run of characters and inline objects into lines in a
// rectangle, places the lines (left, centred, right or justified; top,
// centred or bottom) and hands the items out one by one with their
// positions. A plain value on the caller's stack: it allocates nothing.
//
// Layout flags: 1 centre, 2 right, 3 justify, 4 bottom, 8 centre vertically
// (wins over 4), 0x10 one block (no wrapping; the text up to its first newline).
#include "core/text/strings/KString.h"
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>

class KAlphaMask;
class KFont;
struct KGlyph;

// The items a layout takes: characters, each with the font that draws it
// (a font without a face: counted, neither measured nor drawn), and inline
// objects of a size. Items are numbered from 0 over both kinds.
class KGlyphSource {
public:
    virtual ~KGlyphSource() = default;
    virtual bool AtEnd() = 0;
    virtual bool IsCharacter() = 0;
    virtual KFont* NextChar(char16_t& code) = 0;
    virtual void NextObject(int32_t& width, int32_t& height) = 0;
    virtual void Seek(int32_t position) = 0;

    // The widest word (objects and advances up to a code of 32 or below).
    int32_t GetMaxWordWidth();
    // Total height laid out in (0, 0, width - 1, 0x7ffffffe); the widest line out.
    int32_t GetHeightForWidth(int32_t width, int32_t* widestLine, uint8_t flags);
    int32_t GetMinWidth(uint8_t flags);
    int32_t GetWidthForHeight(int32_t height, uint8_t flags);
};

// One plain text in one font.
class KStringGlyphSource final : public KGlyphSource {
public:
    KStringGlyphSource(const KString& text, KFont* font) : text_(text), font_(font) {}
    bool AtEnd() override { return position_ >= text_.Length(); }
    bool IsCharacter() override { return true; }
    KFont* NextChar(char16_t& code) override {
        code = text_.At(position_++);
        return font_;
    }
    void NextObject(int32_t& width, int32_t& height) override { width = height = 0; }
    void Seek(int32_t position) override { position_ = position; }

private:
    KString text_;
    KFont* font_;
    int32_t position_ = 0;
};

struct KTextLayoutItem {
    bool isObject = false;
    int32_t maskX = 0;
    int32_t maskY = 0;
    KAlphaMask* mask = nullptr;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class KTextLayout {
public:
    // The rectangle that sets no limit.
    static constexpr KRect kNoLimit{0, 0, 0x7ffffffd, 0x7ffffffd};

    KTextLayout(const KRect& rect, KGlyphSource* source, uint8_t flags);
    // The next item; false when the lines are used up or the next line
    // starts below the rectangle.
    bool NextGlyph(KTextLayoutItem& item);

    int32_t LineCount() const { return lineCount_; }
    int32_t TotalHeight() const { return totalHeight_; }
    int32_t WidestLine() const { return widestLine_; }
    int32_t PenX() const { return penX_; }
    int32_t PenY() const { return penY_; }
    int32_t LineWidth() const { return lineWidth_; }

private:
    void MeasureLine(int32_t width);
    void MeasureBlock();
    void ResetLine();
    void StartLine();
    bool NextItem(KTextLayoutItem& item);

    int32_t penX_ = 0;
    int32_t penY_ = 0;
    int32_t lineAscent_ = -1;
    int32_t lineWidth_ = 0;
    int32_t lineHeight_ = 0;
    int32_t lineAdvance_ = 0;
    int32_t lineFontHeight_ = 0;
    int32_t itemsLeft_ = -1;
    int32_t itemsConsumed_ = 0;
    bool hardBreak_ = false;
    KGlyph* currentGlyph_ = nullptr;
    bool endReached_ = false;
    KGlyphSource* source_;
    int32_t spaces_ = 0;
    int32_t remainder_ = 0;
    int32_t extraPerItem_ = 0;
    KRect rect_;
    int32_t nextLineTop_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t itemsDone_ = 0;
    int32_t totalHeight_ = 0;
    int32_t widestLine_ = 0;
    int32_t lineCount_ = 0;
    int32_t lineIndex_ = 0;
    uint8_t flags_ = 0;
};

#include "gui/controls/richtext/KContentLabel.h"

#include "gui/controls/richtext/KContent.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KFont.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();

// One word of a run (with the blanks after it) in the run's font.
struct Piece {
    KString text;
    KFont* font = nullptr;
    uint32_t colour = 0;
    uint8_t alpha = 255;
    int32_t width = 0;     // with the trailing blanks
    int32_t inkWidth = 0;  // without them
};

struct Line {
    std::vector<Piece> pieces;
    int32_t width = 0;
    int32_t height = 0;
};

KFont* RunFont(KDrawer& drawer, const KTextLabelData& label, const KContentTextLine::Run& run) {
    const int32_t index = run.font >= 0 ? run.font : run.bold ? 1 : run.italic ? 2 : -1;
    KFont* font = index >= 0 ? drawer.GetStyleFont(index) : nullptr;
    if (font == nullptr || !font->HasFace()) font = drawer.GetStyleFont(label.fontIndex);
    return font;
}

bool IsBlank(char16_t ch) { return ch == u' ' || ch == u'\t'; }

std::vector<Piece> PiecesOf(KDrawer& drawer, const KTextLabelData& label, const KContentTextLine& line) {
    std::vector<Piece> pieces;
    for (const KContentTextLine::Run& run : line.runs) {
        KFont* font = RunFont(drawer, label, run);
        const KString& text = run.text;
        for (int32_t at = 0; at < text.Length();) {
            int32_t end = at;
            while (end < text.Length() && !IsBlank(text[end])) ++end;
            const int32_t ink = end;
            while (end < text.Length() && IsBlank(text[end])) ++end;
            Piece piece;
            piece.text = text.Mid(at, end - at);
            piece.font = font;
            piece.colour = run.colour;
            piece.alpha = run.alpha;
            if (font != nullptr) {
                piece.width = font->GetTextWidth(piece.text);
                piece.inkWidth = font->GetTextWidth(text.Mid(at, ink - at));
            }
            pieces.push_back(piece);
            at = end;
        }
    }
    return pieces;
}

// The text line flowed into the width (one line when it may not wrap).
std::vector<Line> Flow(KDrawer& drawer, const KTextLabelData& label, const KContentTextLine& text, int32_t width,
                       bool singleLine) {
    std::vector<Line> lines(1);
    for (Piece& piece : PiecesOf(drawer, label, text)) {
        Line* line = &lines.back();
        // Blanks alone (a piece with no word) do not start a line.
        if (line->pieces.empty() && !piece.text.IsEmpty() && IsBlank(piece.text[0])) continue;
        if (!singleLine && !line->pieces.empty() && line->width + piece.inkWidth > width) {
            lines.emplace_back();
            line = &lines.back();
        }
        line->width += piece.width;
        line->height = std::max(line->height, piece.font ? piece.font->GetLineHeight() : 0);
        line->pieces.push_back(std::move(piece));
    }
    // An empty paragraph keeps the height of a line of the label's font.
    if (lines.back().pieces.empty()) {
        KFont* font = drawer.GetStyleFont(label.fontIndex);
        lines.back().height = font ? font->GetLineHeight() : 0;
    }
    return lines;
}

int32_t LinesHeight(const std::vector<Line>& lines) {
    int32_t height = 0;
    for (const Line& line : lines) height += line.height;
    return height;
}

int32_t LinesWidth(const std::vector<Line>& lines) {
    int32_t width = 0;
    for (const Line& line : lines) {
        int32_t ink = line.width;
        if (!line.pieces.empty()) ink -= line.pieces.back().width - line.pieces.back().inkWidth;
        width = std::max(width, ink);
    }
    return width;
}

// A block's height at the width; its widest line in outWidth.
int32_t BlockHeight(KDrawer& drawer, const KTextLabelData& label, KContentBlock& block, int32_t width, bool singleLine,
                    int32_t* outWidth) {
    if (auto* text = dynamic_cast<KContentTextLine*>(&block)) {
        const std::vector<Line> lines = Flow(drawer, label, *text, width, singleLine);
        if (outWidth) *outWidth = LinesWidth(lines);
        return block.height = LinesHeight(lines);
    }
    if (outWidth) *outWidth = 0;
    return block.Layout(drawer, width);
}

int32_t TotalHeight(KDrawer& drawer, const KTextLabelData& label, const KContentBase& blocks, int32_t width,
                    bool singleLine, int32_t* outWidth) {
    int32_t height = 0, widest = 0;
    for (int32_t i = 0; i < blocks.BlockCount(); ++i) {
        int32_t w = 0;
        height += BlockHeight(drawer, label, *blocks.Block(i), width, singleLine, &w);
        widest = std::max(widest, w);
    }
    if (outWidth) *outWidth = widest;
    return height;
}

KColor LabelColour(KDrawer& drawer, const KTextLabelData& label) {
    return label.colourIndex == -1 ? label.explicitColour : drawer.GetStyleColor(label.colourIndex);
}

uint8_t Scaled(uint32_t a, uint32_t b) { return static_cast<uint8_t>(((a + 1) * b) >> 8); }

}  // namespace

KContentLabel::KContentLabel(const KString& markup, bool singleLine) : singleLine_(singleLine) {
    KContent content;
    content.SetMarkup(markup);
    blocks_.reset(static_cast<KContentBase*>(content.KContentBase::Clone()));
}

KContentLabel::KContentLabel(const KContentBase& blocks, bool singleLine)
    : blocks_(static_cast<KContentBase*>(blocks.KContentBase::Clone())), singleLine_(singleLine) {}

std::unique_ptr<KLabelDrawable> KContentLabel::Clone() const {
    return std::make_unique<KContentLabel>(*blocks_, singleLine_);
}

void KContentLabel::Paint(const KTextLabelData& label, KDrawer& drawer, const KRect& rect, uint8_t alpha) {
    const int32_t width = static_cast<int32_t>(rect.Width());
    KColor base = LabelColour(drawer, label);
    int32_t y = rect.top;
    for (int32_t i = 0; i < blocks_->BlockCount() && y <= rect.bottom; ++i) {
        KContentBlock& block = *blocks_->Block(i);
        auto* text = dynamic_cast<KContentTextLine*>(&block);
        if (text == nullptr) {
            const int32_t height = block.Layout(drawer, width);
            if (dynamic_cast<KContentHLine*>(&block) != nullptr) {
                KColor colour = base;
                colour.SetAlpha(Scaled(colour.Alpha(), alpha));
                const int32_t mid = y + height / 2;
                drawer.FillRectangle(KRect{rect.left, mid, rect.right, mid}, colour, KDrawMode::AlphaBlend);
            }
            y += height;
            continue;
        }
        for (const Line& line : Flow(drawer, label, *text, width, singleLine_)) {
            int32_t x = rect.left;
            for (const Piece& piece : line.pieces) {
                KColor colour = piece.colour != 0 ? KColor(piece.colour) : base;
                colour.SetAlpha(Scaled(Scaled(colour.Alpha(), piece.alpha), alpha));
                // Pieces of smaller fonts stand on the line's bottom.
                KRect at{x, y, x + piece.width - 1, y + line.height - 1};
                drawer.AlignedTextOutWithShadow(piece.font, at, piece.text, 16 | 4, colour, KDrawMode::AlphaBlend);
                x += piece.width;
            }
            y += line.height;
        }
    }
}

void KContentLabel::GetSize(const KTextLabelData& label, KDrawer& drawer, int32_t& width, int32_t& height) {
    height = TotalHeight(drawer, label, *blocks_, kUnlimited, singleLine_, &width);
}

int32_t KContentLabel::GetHeightForWidth(const KTextLabelData& label, KDrawer& drawer, int32_t width,
                                         int32_t* outWidth) {
    return TotalHeight(drawer, label, *blocks_, width, singleLine_, outWidth);
}

int32_t KContentLabel::GetMinimalWidth(const KTextLabelData& label, KDrawer& drawer) {
    int32_t widest = 0;
    for (int32_t i = 0; i < blocks_->BlockCount(); ++i) {
        auto* text = dynamic_cast<KContentTextLine*>(blocks_->Block(i));
        if (text == nullptr) continue;
        if (singleLine_) {
            widest = std::max(widest, LinesWidth(Flow(drawer, label, *text, kUnlimited, true)));
            continue;
        }
        for (const Piece& piece : PiecesOf(drawer, label, *text)) widest = std::max(widest, piece.inkWidth);
    }
    return widest;
}

int32_t KContentLabel::GetWidthForHeight(const KTextLabelData& label, KDrawer& drawer, int32_t height) {
    int32_t lo = GetMinimalWidth(label, drawer), hi = 0;
    TotalHeight(drawer, label, *blocks_, kUnlimited, singleLine_, &hi);
    if (hi - lo <= 1) return hi;
    while (hi - lo > 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (TotalHeight(drawer, label, *blocks_, mid, singleLine_, nullptr) > height)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

int32_t KContentLabel::GetHeight(const KTextLabelData& label, KDrawer& drawer) {
    return TotalHeight(drawer, label, *blocks_, kUnlimited, singleLine_, nullptr);
}

void InstallContentLabels() {
    KTextLabelData::SetRichTextMaker([](const KString& markup, bool singleLine) -> std::unique_ptr<KLabelDrawable> {
        return std::make_unique<KContentLabel>(markup, singleLine);
    });
}

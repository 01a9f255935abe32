#include "gui/drawing/fonts/KFont.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "gui/drawing/KFontLibrary.h"
#include "gui/drawing/fonts/KTextLayout.h"
#include "io/streams/KStream.h"

#include <cmath>
#include <memory>
#include <vector>

KFont::~KFont() { Clear(); }

void KFont::InitLibrary() { AcquireFontLibrary(); }

void KFont::DoneLibrary() { ReleaseFontLibrary(); }

void KFont::Clear() {
    KGuardedVoid("KFont::Clear", [&] {
        if (face_ == nullptr) return;
        KFontFace* face = face_;
        face->Release();
        face_ = nullptr;
    });
}

void KFont::LoadFromStream(KStream& stream, bool bold, bool italic, double height, double width) {
    Clear();
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    while (true) {
        const int64_t got = stream.Read(block, sizeof block);
        if (got <= 0) break;
        if (bytes.size() + static_cast<size_t>(got) > static_cast<size_t>(KFontFace::kMaxFontFileBytes))
            throw KException(KString("Invalid file contents. Invalid font file format."), KException::InvalidData);
        bytes.insert(bytes.end(), block, block + got);
    }
    auto face = std::make_unique<KFontFace>();
    face->LoadFromMemory(std::move(bytes));
    face->SynthesizeStyles(bold, italic);
    face->SetSize(height, width);
    face_ = face.release();
}

void KFont::Assign(const KFontDescription& d) {
    if (face_ != nullptr && description_.bold == d.bold && description_.italic == d.italic &&
        std::fabs(description_.height - d.height) < 1e-10 && std::fabs(description_.width - d.width) < 1e-10 &&
        description_.faceName.CompareNoCase(0, d.faceName) == 0 &&
        (description_.acceptOtherStyle != 0) == (d.acceptOtherStyle != 0))
        return;
    KFontFileInfo info = KSystemFonts::Find(d.faceName, d.bold != 0, d.italic != 0, d.acceptOtherStyle != 0);
    info.italic = d.italic;
    info.bold = d.bold;
    KFontFace* face = KFontFace::GetShared(info, d.height, d.width);
    Clear();
    face_ = face;
    description_ = d;
}

int32_t KFont::AdvanceOf(char16_t code) const { return (face_->GetGlyph(MapCase(code))->advanceX + spacing) / 64; }

int32_t KFont::GetTextWidth(const KString& text) const {
    if (face_ == nullptr) return 0;
    int32_t width = 0;
    for (int32_t i = 0; i < text.Length(); ++i) width += AdvanceOf(text.At(i));
    return width;
}

int32_t KFont::GetWrapIndex(const KString& text, int32_t maxWidth, int32_t* outWidth) const {
    if (face_ == nullptr) {
        if (outWidth) *outWidth = 0;
        return 0;
    }
    int32_t width = 0, breakAt = 0, widthAtBreak = 0, i = 0;
    bool sawBreak = false, reachedEnd = true;
    for (; i < text.Length(); ++i) {
        const char16_t code = text.At(i);
        if (code == 10) {
            breakAt = i + 1;
            widthAtBreak = width;
            sawBreak = true;
            reachedEnd = false;
            break;
        }
        if (code < 32 && code != 9) {
            breakAt = i + 1;
            widthAtBreak = width;
            sawBreak = true;
            continue;
        }
        if (code == 9 || code == 32) {
            breakAt = i + 1;
            widthAtBreak = width;
            sawBreak = true;
        }
        const int32_t next = width + AdvanceOf(code);
        if (next > maxWidth) {
            reachedEnd = false;
            break;
        }
        width = next;
    }
    if (reachedEnd || !sawBreak) {
        if (outWidth) *outWidth = width;
        return i;
    }
    if (outWidth) *outWidth = widthAtBreak;
    return breakAt;
}

int32_t KFont::GetFitCount(const KString& text, int32_t maxWidth, int32_t* outWidth) const {
    int32_t width = 0, i = 0;
    if (face_ != nullptr) {
        for (; i < text.Length(); ++i) {
            const char16_t code = text.At(i);
            if (code == 10) break;
            if (code < 32 && code != 9) continue;
            const int32_t next = width + AdvanceOf(code);
            if (next > maxWidth) break;
            width = next;
        }
    }
    if (outWidth) *outWidth = width;
    return i;
}

KSize KFont::GetTextSize(const KString& text) {
    KStringGlyphSource source(text, this);
    KTextLayout layout(KRect{0, 0, 0x7ffffffd, 0x7ffffffd}, &source, 0);
    return KSize{layout.WidestLine(), layout.TotalHeight()};
}

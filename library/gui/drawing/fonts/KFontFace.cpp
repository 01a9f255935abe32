#include "gui/drawing/fonts/KFontFace.h"

#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "gui/drawing/KFontLibrary.h"
#include "io/files/streams/KFileStream.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace {

std::atomic<int64_t> gFontFileOpens{0};

bool IsStandardStyle(const KString& style) {
    return style.CompareNoCase(0, KString("regular")) == 0 || style.CompareNoCase(0, KString("italic")) == 0 ||
           style.CompareNoCase(0, KString("bold")) == 0;
}

KString Latin1(const char* text) {
    KString out;
    for (const char* p = text; *p; ++p) out.AppendChar(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

}  // namespace

int64_t FontFileOpenCount() { return gFontFileOpens.load(); }
void CountFontFileOpen() { gFontFileOpens.fetch_add(1); }

void KFontFileInfo::SetFromFace(KFreeTypeFace ftFace) {
    if (ftFace == nullptr || ftFace->family_name == nullptr || ftFace->family_name[0] == 0)
        throw KException(KString("Invalid font family name."));
    KString name = Latin1(ftFace->family_name);
    if (ftFace->style_name != nullptr && ftFace->style_name[0] != 0) {
        const KString style = Latin1(ftFace->style_name);
        if (!IsStandardStyle(style)) {
            name.AppendChar(u' ');
            name.Append(style);
        }
    }
    face = name;
    italic = (ftFace->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0;
    bold = (ftFace->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0;
}

KFontFace::KFontFace() = default;

KFontFace::~KFontFace() {
    if (face_ != nullptr) FT_Done_Face(face_);
}

int32_t KFontFace::HashedGlyphCount() const {
    KLockGuard hold(lock_);
    return hashedCount_;
}

KFontFace* KFontFace::GetShared(const KFontFileInfo& info, double height, double width) {
    KGlobals& globals = KGlobals::Get();
    KLockGuard hold(globals.FontFaceLock());
    auto& list = globals.FontFaces();
    for (int32_t i = 0; i < list.Count(); ++i) {
        auto* face = static_cast<KFontFace*>(list[i]);
        if (face->face.CompareNoCase(0, info.face) == 0 && (face->italic != 0) == (info.italic != 0) &&
            (face->bold != 0) == (info.bold != 0) && std::fabs(face->height_ - height) < 1e-4 &&
            std::fabs(face->width_ - width) < 1e-4) {
            face->refCount_.fetch_add(1);
            return face;
        }
    }
    auto created = std::make_unique<KFontFace>();
    created->LoadFromFile(info.path);
    created->SynthesizeStyles(info.bold != 0, info.italic != 0);
    created->SetSize(height, width);
    created->refCount_.store(1);
    created->shared_ = true;
    KFontFace* face = created.get();
    list.Add(created.release());
    return face;
}

void KFontFace::Release() {
    if (!shared_) {
        delete this;
        return;
    }
    KGlobals& globals = KGlobals::Get();
    KLockGuard hold(globals.FontFaceLock());
    if (refCount_.fetch_sub(1) - 1 > 0) return;
    auto& list = globals.FontFaces();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list[i] == static_cast<KGlobalObject*>(this)) {
            list.RemoveAt(i);  // deletes the face
            return;
        }
}

void KFontFace::LoadFromFile(const KString& filePath) {
    KFileStream in;
    const int64_t size = in.OpenRegular(filePath, kMaxFontFileBytes);
    CountFontFileOpen();
    if (size <= 0)
        throw KException(KString("Invalid file contents. Unknown font file format."), KException::InvalidData);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (in.Read(bytes.data(), size) != size)
        throw KException(KString("Invalid file contents. Invalid font file format."), KException::InvalidData);
    LoadFromMemory(std::move(bytes));
    path = filePath;
}

void KFontFace::LoadFromMemory(std::vector<uint8_t> bytes) {
    FT_Library library = GetFontLibrary();
    if (library == nullptr) throw KException(KString("The font library is not open."), KException::NotInitialized);
    if (face_ != nullptr) {
        FT_Done_Face(face_);
        face_ = nullptr;
    }
    bytes_ = std::move(bytes);
    FT_Face ftFace = nullptr;
    const FT_Error error = FT_New_Memory_Face(library, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &ftFace);
    if (error != 0) {
        bytes_.clear();
        if (error == FT_Err_Unknown_File_Format)
            throw KException(KString("Invalid file contents. Unknown font file format."), KException::InvalidData);
        throw KException(KString("Invalid file contents. Invalid font file format."), KException::InvalidData);
    }
    face_ = ftFace;
    SetFromFace(face_);
    ascent_ = 0;
    lineHeight_ = 0;
}

void KFontFace::SynthesizeStyles(bool wantBold, bool wantItalic) {
    if (face_ == nullptr) return;
    FT_Matrix matrix{0x10000, 0, 0, 0x10000};
    if (wantItalic && italic == 0) {
        italic = 1;
        matrix.xx = 0x10000;
        if (wantBold && bold == 0) {
            bold = 1;
            matrix.xx = 0x14000;
        }
        matrix.xy = 0x4000;
    } else if (wantBold && bold == 0) {
        bold = 1;
        matrix.xx = 0x14000;
    } else {
        return;
    }
    FT_Set_Transform(face_, &matrix, nullptr);
}

void KFontFace::SetSize(double height, double width) {
    if (face_ == nullptr) throw KException(KString("Unable to accept required font size."));
    const auto width64 = static_cast<FT_F26Dot6>(std::trunc(64.0 * width));
    while (true) {
        FT_Error error;
        if (width < 0.0)
            error = FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(std::trunc(-width)),
                                       static_cast<FT_UInt>(std::max(0.0, std::trunc(-height))));
        else if (height >= 0.0)
            error = FT_Set_Char_Size(face_, width64, static_cast<FT_F26Dot6>(std::trunc(64.0 * height)), 0, 0);
        else
            error = FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(std::trunc(width)),
                                       static_cast<FT_UInt>(std::trunc(-height)));
        if (error == 0 && face_->size != nullptr && face_->size->metrics.height > 0) break;
        height *= static_cast<double>(0.9f);
        if (!(height > 1.0)) throw KException(KString("Unable to accept required font size."));
    }
    const FT_Size_Metrics& m = face_->size->metrics;
    ascent_ = static_cast<int32_t>(m.ascender / 64);
    const auto d = static_cast<int32_t>(m.descender / 64);
    descent_ = -d;
    lineHeight_ = std::max(ascent_ - d, static_cast<int32_t>(m.height >> 6));
    height_ = height;
    width_ = width;
}

void KFontFace::LoadGlyph(KGlyph& glyph, char16_t code) {
    glyph.loaded = 1;
    if (face_ == nullptr) return;
    glyph.index = FT_Get_Char_Index(face_, code);
    if (glyph.index == 0 || FT_Load_Glyph(face_, glyph.index, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0) return;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.mask.reset();
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        auto mask = std::make_unique<KAlphaMask>();
        mask->Create(KSize{static_cast<int32_t>(bitmap.width), static_cast<int32_t>(bitmap.rows)});
        for (uint32_t y = 0; y < bitmap.rows; ++y)
            std::copy_n(bitmap.buffer + static_cast<int64_t>(y) * bitmap.pitch, bitmap.width,
                        mask->Row(static_cast<int32_t>(y)));
        glyph.mask = std::move(mask);
    }
    glyph.advanceX = static_cast<int32_t>(slot->advance.x);
    glyph.advanceY = static_cast<int32_t>(slot->advance.y / 64);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
}

KGlyph* KFontFace::GetGlyph(char16_t code) {
    KLockGuard hold(lock_);
    if (code < 256) {
        KGlyph& glyph = direct_[code];
        if (!glyph.loaded) LoadGlyph(glyph, code);
        return &glyph;
    }
    if (!hash_) hash_ = std::make_unique<std::vector<std::pair<uint16_t, std::unique_ptr<KGlyph>>>[]>(32);
    auto& bucket = hash_[code & 31];
    auto at = std::lower_bound(bucket.begin(), bucket.end(), code,
                               [](const auto& entry, char16_t c) { return entry.first < c; });
    if (at != bucket.end() && at->first == code) return at->second.get();
    auto glyph = std::make_unique<KGlyph>();
    LoadGlyph(*glyph, code);
    KGlyph* out = glyph.get();
    bucket.insert(at, {static_cast<uint16_t>(code), std::move(glyph)});
    ++hashedCount_;
    return out;
}

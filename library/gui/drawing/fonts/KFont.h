#pragma once
// KFont: what controls, labels and drawers measure and draw text with. It
// names a face, a style and a size (KFontDescription) and holds one reference
// to a shared KFontFace (or a private one loaded from a stream). Advances are
// 26.6 fixed point, turned into pixels glyph by glyph: (advance + spacing) / 64
// truncated toward zero.
//
// Fonts are given their face by name through the system font list
// (Assign, KSystemFonts.cpp), which is scanned once per process.
#include "core/text/strings/KString.h"
#include "gui/drawing/fonts/KFontFace.h"
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>

class KStream;

struct KFontDescription {
    KString faceName;
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t acceptOtherStyle = 1;
    // width < 0: pixel sizes (-width, -height); else height >= 0: a nominal
    // size in pixels (width 0: as wide as high); height < 0: pixel sizes.
    double height = 0.0;
    double width = 0.0;
};

class KFont {
public:
    KFont() = default;
    virtual ~KFont();
    KFont(const KFont&) = delete;
    KFont& operator=(const KFont&) = delete;

    // Library lifetime: the framework module's use of FreeType. The last
    // stop deletes every face and forgets the system font list.
    static void InitLibrary();
    static void DoneLibrary();

    // A private face from the stream's bytes with the styles synthesised; the
    // description is not changed. Throws on bad bytes (the font is then empty).
    void LoadFromStream(KStream& stream, bool bold, bool italic, double height, double width);
    // Releases the face.
    void Clear();

    // Makes the font what the description asks for (nothing when it already
    // is). The description is copied only when the face was found and
    // loaded: a failed Assign keeps the old face under the old description.
    void Assign(const KFontDescription& description);

    // Width of the text as one line; 0 for a font without a face.
    int32_t GetTextWidth(const KString& text) const;
    // Code units that go on a line of at most maxWidth pixels (breaking after
    // blanks, tabs and control codes; a newline ends the line). 0 without a face.
    int32_t GetWrapIndex(const KString& text, int32_t maxWidth, int32_t* outWidth) const;
    // Code units before the first newline that fit in maxWidth. 0 without a face.
    int32_t GetFitCount(const KString& text, int32_t maxWidth, int32_t* outWidth) const;
    // (widest line, total height) of the text laid out without limits.
    KSize GetTextSize(const KString& text);

    bool HasFace() const { return face_ != nullptr; }
    KFontFace* GetFace() const { return face_; }
    int32_t GetLineHeight() const { return face_ ? face_->LineHeight() : 0; }
    const KFontDescription& GetDescription() const { return description_; }
    // The advance of one code unit in pixels (uppercase applied); face needed.
    int32_t AdvanceOf(char16_t code) const;
    char16_t MapCase(char16_t code) const {
        return uppercase != 0 && code >= u'a' && code <= u'z' ? static_cast<char16_t>(code - 32) : code;
    }

    int32_t spacing = 0;  // 1/64 pixel
    int32_t verticalShift = 0;
    int32_t verticalSpace = 0;
    uint8_t uppercase = 0;

private:
    KFontFace* face_ = nullptr;
    KFontDescription description_;
};

// The system font list (KSystemFonts.cpp).
class KSystemFonts {
public:
    // Scans when the list was not scanned since the library started.
    static void ScanOnce();
    // Builds the list: the framework's "Fonts" folder, and only when it holds
    // no font the system's and the user's font folders; names and styles come
    // from the cache file "SystemFonts11all.cache" where it knows a file.
    static void ReScan();
    // The file of a face name and style; throws "Font {0} was not found in
    // the system." or "Font {0} was not found in the system with correct
    // styles.".
    static KFontFileInfo Find(const KString& faceName, bool bold, bool italic, bool acceptOtherStyle);
    static int32_t Count();
    static const KFontFileInfo& At(int32_t index);
    // Forgets the list (the next lookup scans again).
    static void Forget();
    // The cache file's path.
    static KString CachePath();
    // The largest cache file read (some ten thousand fonts' entries).
    static constexpr int64_t kMaxCacheBytes = int64_t{4} << 20;
};

#pragma once
// One font file's face name and style (KFontFileInfo), and a face loaded from
// it at one size with the cache of its rendered glyphs (KFontFace). Faces are
// shared: every KFont asking for the same face name, style and size holds one
// reference to one face in the framework globals' face list.
//
// Font bytes are outside input: FreeType reads them; a file it refuses, a
// face without a family name and a size it cannot set are KExceptions.
#include "core/locks/KCriticalSectionLock.h"
#include "core/text/strings/KString.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "io/module/KGlobals.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct FT_FaceRec_;
using KFreeTypeFace = FT_FaceRec_*;

class KFontFileInfo {
public:
    KFontFileInfo() = default;
    virtual ~KFontFileInfo() = default;
    KFontFileInfo(const KFontFileInfo&) = default;
    KFontFileInfo& operator=(const KFontFileInfo&) = default;

    // Face = the family name, with a blank and the style name appended when
    // the style is not "regular", "italic" or "bold" (any case); italic and
    // bold from the face's style flags. Throws "Invalid font family name."
    // for a face without a family name.
    void SetFromFace(KFreeTypeFace face);

    KString path;
    KString face;
    uint8_t italic = 0;
    uint8_t bold = 0;
};

// A glyph of one face: loaded once, never freed before the face. A glyph the
// font lacks stays loaded with zero advance and no mask.
struct KGlyph {
    uint8_t loaded = 0;
    uint32_t index = 0;
    int32_t advanceX = 0;  // 26.6
    int32_t advanceY = 0;  // pixels
    int32_t left = 0;
    int32_t top = 0;
    std::unique_ptr<KAlphaMask> mask;
};

class KFontFace : public KFontFileInfo, public KGlobalObject {
public:
    KFontFace();
    ~KFontFace() override;
    KFontFace(const KFontFace&) = delete;
    KFontFace& operator=(const KFontFace&) = delete;

    // The shared face for the info's face name and style at that size: the
    // first of the global list that matches (one more reference), else a new
    // one loaded from the info's path with the styles synthesised. A
    // KException while loading leaves the list unchanged.
    static KFontFace* GetShared(const KFontFileInfo& info, double height, double width);
    // One reference less (a private face is deleted at once).
    void Release();

    // Reads the whole file (at most kMaxFontFileBytes) and loads it.
    void LoadFromFile(const KString& path);
    // Takes the font bytes and makes the FreeType face from them.
    void LoadFromMemory(std::vector<uint8_t> bytes);
    // Synthesises the requested styles the face lacks through a transform.
    void SynthesizeStyles(bool bold, bool italic);
    // Sets the size, lowering a rejected height by 0.9 until accepted; throws
    // "Unable to accept required font size." when no height above 1 is.
    void SetSize(double height, double width);
    // The cached glyph of the code unit, rendered on first use; never null.
    // Serialised by the face's lock; the record stays valid while the face lives.
    KGlyph* GetGlyph(char16_t code);

    double Height() const { return height_; }
    double Width() const { return width_; }
    int32_t Ascent() const { return ascent_; }
    int32_t Descent() const { return descent_; }
    int32_t LineHeight() const { return lineHeight_; }
    bool IsShared() const { return shared_; }
    int32_t ReferenceCount() const { return refCount_.load(); }
    // Glyphs cached for codes from 256 up.
    int32_t HashedGlyphCount() const;

    // The largest font file read: 64 MiB.
    static constexpr int64_t kMaxFontFileBytes = int64_t{64} << 20;

private:
    void LoadGlyph(KGlyph& glyph, char16_t code);

    std::atomic<int32_t> refCount_{0};
    bool shared_ = false;
    KFreeTypeFace face_ = nullptr;
    mutable KCriticalSectionLock lock_;
    std::vector<uint8_t> bytes_;
    double height_ = 0.0;
    double width_ = 0.0;
    KGlyph direct_[256];
    // Codes from 256 up, 32 buckets by the low five bits, each sorted by code.
    std::unique_ptr<std::vector<std::pair<uint16_t, std::unique_ptr<KGlyph>>>[]> hash_;
    int32_t hashedCount_ = 0;
    int32_t ascent_ = 0;
    int32_t descent_ = 0;
    int32_t lineHeight_ = 0;
};

// How many times a font file was opened by the scan or a face load, for
// tests and benchmarks that check the cache spares the files.
int64_t FontFileOpenCount();
void CountFontFileOpen();

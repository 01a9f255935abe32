#pragma once
// The image layout shared by state images and image entries, one image
// entry ("image" element: a bitmap from the style's resources and the rules
// for placing it) and the owned list of entries of a state image.
#include "core/containers/KObjectArray.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/style/images/KStyleColorChange.h"

#include <cstdint>

class KStream;
class KStyle;
class KXmlNode;

struct KImageLayout {
    KStyleColorChange colorChange;
    int32_t minw = 0;
    int32_t minh = 0;
    int32_t hcorner = 0;
    int32_t vcorner = 0;
    // Pixels of the bitmap per pixel drawn; never inherited.
    int32_t oversampling = 1;
    uint8_t hfill = 0;
    uint8_t vfill = 0;
    uint8_t fill = 0;

    void Read(KXmlNode& node, const KImageLayout& defaults);
};

// A colorized copy of an entry's bitmap, keyed by the colorize colour.
struct KColorizedCopy {
    uint32_t key = 0;
    KBitmap bitmap;
};

// Most recently used first; the painter keeps at most 33.
class KColorizedCopyList : public KObjectArray<KColorizedCopy> {
public:
    // A deep copy: its own records and bitmaps, capacity by the list rule.
    void Assign(const KColorizedCopyList& source);
    void MoveToFront(int32_t index);
    void InsertFront(KColorizedCopy* copy) { this->Insert(0, copy); }
    void SizeStorage(int32_t count) { this->Resize(kcontainer::ShrunkCapacity(count, 2)); }
};

// In a namespace of its own: the image library's named picture is also a
// KImageEntry, and two classes of one name in one program break the linker's
// one-definition rule (the inline functions of one bind for the other).
namespace kstyle {
struct KImageEntry {
    KImageLayout layout;
    KBitmap bitmap;
    KColorizedCopyList copies;

    // Reads an "image" element with the state image's layout as defaults:
    // the corner rule, the bitmap named by the required "id", its transforms.
    void Read(KXmlNode& node, KStyle& style, const KImageLayout& defaults);
};
}  // namespace kstyle

class KImageEntryList : public KObjectArray<kstyle::KImageEntry> {
public:
    // forgetOnly: the pointers are dropped, not deleted; freeStorage: the
    // block goes too. The count is 0 afterwards.
    void Clear(bool forgetOnly, bool freeStorage) { KObjectArray<kstyle::KImageEntry>::Clear(forgetOnly, freeStorage); }
    // A deep copy of source: capacity count for 0, 1, 2 entries, else the
    // next power of two.
    void Assign(const KImageEntryList& source);
};

// The bitmap of a resource: TGA, else JPEG; a name the resources lack gives a
// fully transparent 1 x 1 bitmap.
void LoadStyleBitmap(KStyle& style, const KString& name, KBitmap& bitmap);
// Each pixel f rows below pixel j becomes (stored + pixel j + 128) mod 256
// per byte, top down (film strips stored as frame differences).
void DecodeFrameDeltas(KBitmap& bitmap, int32_t frameRows);
// Alpha bytes read from the stream, then every frame's alpha after the first
// made relative to the first frame's.
void ReadFrameAlphaDeltas(KBitmap& bitmap, int32_t frameRows, KStream& stream);
// Red, green, blue v inside the clip become ((v - 127) x C) / 255 + B clamped,
// C = trunc(contrast x 255), B = trunc(brightness x 255) + 127.
void ApplyContrastBrightness(KBitmap& bitmap, double contrast, double brightness);

#pragma once
// Named pictures, decoded on first use. A KImageLibrary maps names (without
// regard to case) to KImageEntry objects; there is one global library in the
// framework's globals, where the product registers its embedded KIMG images,
// and an editor may keep one of its own for a folder of image files. A
// control gets its picture as a KImageSet: the image under its name and its
// numbered size variants (knob, knob2, knob3, ...), optionally recoloured,
// from which it picks the variant for the size it draws at.
//
// Used on the thread that builds and paints the editor. An entry is decoded
// once: a failed attempt is not repeated. Entries are never removed; a
// library deletes its entries when destroyed.
#include "core/text/strings/KString.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KColorAdjustment.h"
#include "io/module/KGlobals.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class KImageSet;

class KImageEntry : public KGlobalObject {
public:
    KImageEntry() = default;
    // Embedded KIMG bytes (not owned; they outlive the entry).
    KImageEntry(const void* data, int32_t size) : data_(data), dataSize_(size) {}
    // An unloaded recoloured copy of source, which knows source's size.
    KImageEntry(KImageEntry* source, const KColorAdjustment& adjustment);

    // Prepares the entry from a file: a file of another type than KIMG is
    // loaded and recoloured at once; a KIMG file (the path without an
    // extension gets ".kimg") is only measured, or, when it does not exist,
    // the ".png" file of the same name is loaded at once.
    void InitFromFile(const KString& path, const KColorAdjustment& adjustment);
    // The picture, produced (and recoloured) on first use. A failure throws
    // "Error loading image from a copy.", "Error loading image from a data
    // storage." or "Error loading image {0}." once; later calls return the
    // bitmap as the failure left it.
    KBitmap* GetImage();

    bool IsLoaded() const { return loaded_; }
    // The size known without decoding: the KIMG header's until loaded.
    KSize KnownSize() const { return loaded_ ? bitmap_.Size() : size_; }
    const KColorAdjustment& Adjustment() const { return adjustment_; }
    KBitmap& Bitmap() { return bitmap_; }
    // The picture halved (KBitmap::HalveFrom), made on first use and kept
    // with the entry: every image set that draws it at half size shares it,
    // so a later editor does not halve its images again.
    KImageEntry* HalfSize();
    // Marks the entry loaded with the given picture.
    void SetLoaded(KBitmap&& picture);
    // The size an unloaded entry reports (from a KIMG header).
    void SetKnownSize(KSize size) { size_ = size; }

private:
    bool loaded_ = false;
    KImageEntry* source_ = nullptr;
    KString path_;
    const void* data_ = nullptr;
    int32_t dataSize_ = 0;
    KColorAdjustment adjustment_;
    KSize size_;
    KBitmap bitmap_;
    std::unique_ptr<KImageEntry> half_;
};

class KImageLibrary {
public:
    // A library of its own.
    KImageLibrary();
    ~KImageLibrary();
    KImageLibrary(const KImageLibrary&) = delete;
    KImageLibrary& operator=(const KImageLibrary&) = delete;

    // The global library: the framework globals' image registry.
    static KImageLibrary& Global();

    // Adds an entry under name (the library owns it); equal names are kept
    // side by side, so callers look first.
    void Add(const KString& name, std::unique_ptr<KImageEntry> entry);
    // The entry of that name, or null. Records of other kinds in the global
    // registry are not entries and are not found.
    KImageEntry* Find(const KString& name);
    // Registers embedded KIMG bytes under name; only their header is read now.
    KImageEntry* AddEmbeddedImage(const KString& name, const void* data, int32_t size);
    // Calls visit for every entry (the OpenGL drawer drops their textures).
    void ForEachEntry(const std::function<void(KImageEntry&)>& visit);
    int32_t Count() const;

    // Fills set with name and its numbered variants (name2 ... name63, or from
    // the number after a trailing one), looked up in library (may be null),
    // then the global library, then loaded from folder into library.
    static void LoadImageSet(KImageSet& set, const KString& name, KImageLibrary* library,
                             const KColorAdjustment& adjustment, const KString& folder);

private:
    explicit KImageLibrary(KHashMap<KGlobalObject>& shared) : map_(&shared), global_(true) {}

    std::unique_ptr<KHashMap<KGlobalObject>> own_;
    KHashMap<KGlobalObject>* map_;
    bool global_ = false;
};

class KImageSet {
public:
    KImageSet() = default;
    KImageSet(const KImageSet&) = delete;
    KImageSet& operator=(const KImageSet&) = delete;

    // Adds one variant in front (a recoloured copy when the adjustment has an
    // effect and a library is given); false when the name is found nowhere.
    bool AddVariant(const KString& name, KImageLibrary* library, const KColorAdjustment& adjustment,
                    const KString& folder);
    // Inserts an entry at index (clamped to 0..count); an owned entry is
    // deleted with the set.
    void InsertVariant(int32_t index, KImageEntry* entry, std::unique_ptr<KImageEntry> owned = nullptr);
    // The variant for a wanted width: the first at least 8 wide with width + 2
    // >= wanted, else the last. With allowHalf, a front variant of even size
    // that is still large enough at half size gives its halved picture as a
    // new front variant, reused by later requests.
    KBitmap* GetForSize(int32_t wanted, bool allowHalf);

    int32_t Count() const { return static_cast<int32_t>(variants_.size()); }
    // Empties the set: no variants, the owned ones deleted.
    void Clear() {
        variants_.clear();
        owned_.clear();
    }
    KImageEntry* Variant(int32_t index) const { return variants_[static_cast<size_t>(index)]; }

private:
    std::vector<KImageEntry*> variants_;
    std::vector<std::unique_ptr<KImageEntry>> owned_;
};

#include "gui/drawing/images/KImageLibrary.h"

#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "core/text/comparison/KStringCompare.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/drawing/images/KImageFiles.h"
#include "gui/drawing/images/KKImgReader.h"
#include "io/files/KFile.h"
#include "io/files/streams/KFileStream.h"
#include "io/streams/KMemoryStream.h"

#include <algorithm>

namespace {

bool IsKImgExtension(const KString& extension) {
    return extension.Is8Bit() ? CompareTextNoCase(extension.Chars8(), "kimg") == 0
                              : CompareTextNoCase(extension.Chars16(), "kimg") == 0;
}

KImageEntry* FindIn(KImageLibrary* library, const KString& name) {
    KImageEntry* entry = library ? library->Find(name) : nullptr;
    return entry ? entry : KImageLibrary::Global().Find(name);
}

}  // namespace

KImageEntry::KImageEntry(KImageEntry* source, const KColorAdjustment& adjustment)
    : source_(source), adjustment_(adjustment), size_(source->KnownSize()) {}

KImageEntry* KImageEntry::HalfSize() {
    if (!half_) {
        KBitmap reduced;
        reduced.HalveFrom(*GetImage());
        auto half = std::make_unique<KImageEntry>();
        half->SetLoaded(std::move(reduced));
        half_ = std::move(half);
    }
    return half_.get();
}

void KImageEntry::SetLoaded(KBitmap&& picture) {
    half_.reset();
    bitmap_.TakeStorage(picture);
    bitmap_.SetChanged();
    loaded_ = true;
}

void KImageEntry::InitFromFile(const KString& path, const KColorAdjustment& adjustment) {
    half_.reset();
    const KString extension = ImageFileExtension(path);
    if (!extension.IsEmpty() && !IsKImgExtension(extension)) {
        LoadImageFile(bitmap_, path);
        ApplyColorAdjustment(bitmap_, adjustment);
        loaded_ = true;
        return;
    }
    adjustment_ = adjustment;
    path_ = extension.IsEmpty() ? path + KString::FromLatin1(".kimg") : path;
    if (KFile::Exists(path_)) {
        KFileStream file(path_, KFileStream::kRead);
        size_ = ReadKImgSize(file);
        return;
    }
    path_ = KFile::ChangeExtension(path_, KString::FromLatin1("png"));
    LoadImageFile(bitmap_, path_);
    ApplyColorAdjustment(bitmap_, adjustment_);
    loaded_ = true;
}

KBitmap* KImageEntry::GetImage() {
    if (loaded_) return &bitmap_;
    loaded_ = true;  // one attempt only
    bitmap_.Release();
    try {
        if (source_) {
            bitmap_.Assign(*source_->GetImage());
        } else if (data_) {
            KMemoryStream memory;
            memory.Attach(data_, dataSize_);
            LoadKImg(bitmap_, memory);
        } else {
            KFileStream file(path_, KFileStream::kRead);
            LoadKImg(bitmap_, file);
        }
        ApplyColorAdjustment(bitmap_, adjustment_);
    } catch (const KException&) {
        if (source_) throw KException(KString::FromLatin1("Error loading image from a copy."));
        if (data_) throw KException(KString::FromLatin1("Error loading image from a data storage."));
        KStringFormatter f(KString::FromLatin1("Error loading image {0}."));
        f.AddString(path_);
        throw KException(f);
    }
    return &bitmap_;
}

KImageLibrary::KImageLibrary() : own_(std::make_unique<KHashMap<KGlobalObject>>()), map_(own_.get()) {}

KImageLibrary::~KImageLibrary() = default;

KImageLibrary& KImageLibrary::Global() {
    static KImageLibrary global(KGlobals::Get().ImageRegistry());
    return global;
}

void KImageLibrary::Add(const KString& name, std::unique_ptr<KImageEntry> entry) {
    if (global_) {
        KLockGuard guard(KGlobals::Get().RegistryLock());
        map_->Set(name, entry.release());
    } else {
        map_->Set(name, entry.release());
    }
}

KImageEntry* KImageLibrary::Find(const KString& name) {
    KGlobalObject* found = nullptr;
    if (global_) {
        KLockGuard guard(KGlobals::Get().RegistryLock());
        found = map_->Get(name);
    } else {
        found = map_->Get(name);
    }
    return dynamic_cast<KImageEntry*>(found);
}

KImageEntry* KImageLibrary::AddEmbeddedImage(const KString& name, const void* data, int32_t size) {
    auto entry = std::make_unique<KImageEntry>(data, size);
    KMemoryStream memory;
    memory.Attach(data, size < 0 ? 0 : size);
    const KSize known = ReadKImgSize(memory);
    KImageEntry* added = entry.get();
    entry->SetKnownSize(known);
    Add(name, std::move(entry));
    return added;
}

void KImageLibrary::ForEachEntry(const std::function<void(KImageEntry&)>& visit) {
    for (int32_t b = 0; b < map_->BucketCount(); ++b) {
        const auto& bucket = map_->BucketAt(b);
        for (int32_t i = 0; i < bucket.Count(); ++i)
            if (auto* entry = dynamic_cast<KImageEntry*>(bucket[i].value)) visit(*entry);
    }
}

int32_t KImageLibrary::Count() const { return map_->ItemCount(); }

void KImageLibrary::LoadImageSet(KImageSet& set, const KString& name, KImageLibrary* library,
                                 const KColorAdjustment& adjustment, const KString& folder) {
    if (name.IsEmpty()) return;
    if (!set.AddVariant(name, library, adjustment, folder)) return;
    int32_t digits = 0;
    while (digits < name.Length() && name.At(name.Length() - 1 - digits) >= u'0' &&
           name.At(name.Length() - 1 - digits) <= u'9')
        ++digits;
    KString base = name;
    int64_t next = 2;
    if (digits > 0 && digits < name.Length()) {
        int64_t n = 0;
        for (int32_t i = name.Length() - digits; i < name.Length(); ++i)
            n = std::min<int64_t>(n * 10 + (name.At(i) - u'0'), 1000);
        base = name.Mid(0, name.Length() - digits);
        next = n + 1;
    }
    for (int64_t k = next; k <= 63; ++k)
        if (!set.AddVariant(base + KString::FromInteger(k), library, adjustment, folder)) break;
}

bool KImageSet::AddVariant(const KString& name, KImageLibrary* library, const KColorAdjustment& adjustment,
                           const KString& folder) {
    KImageEntry* entry = FindIn(library, name);
    if (entry == nullptr) {
        if (library == nullptr || folder.IsEmpty()) return false;
        auto created = std::make_unique<KImageEntry>();
        try {
            created->InitFromFile(KFile::CombinePath(folder, name), KColorAdjustment());
        } catch (const KException&) { return false; }
        entry = created.get();
        library->Add(name, std::move(created));
    }
    if (adjustment.HasEffect() && library != nullptr) {
        const KString copyName = name + KString::FromLatin1("#") + adjustment.GetKey();
        KImageEntry* copy = FindIn(library, copyName);
        if (copy == nullptr) {
            auto created = std::make_unique<KImageEntry>(entry, adjustment);
            copy = created.get();
            library->Add(copyName, std::move(created));
        }
        entry = copy;
    }
    InsertVariant(0, entry);
    return true;
}

void KImageSet::InsertVariant(int32_t index, KImageEntry* entry, std::unique_ptr<KImageEntry> owned) {
    const int32_t at = std::clamp(index, 0, Count());
    variants_.insert(variants_.begin() + at, entry);
    if (owned) owned_.push_back(std::move(owned));
}

KBitmap* KImageSet::GetForSize(int32_t wanted, bool allowHalf) {
    if (variants_.empty()) return nullptr;
    const int64_t s = wanted;
    size_t taken = variants_.size() - 1;
    for (size_t i = 0; i < variants_.size(); ++i) {
        const int64_t w = variants_[i]->KnownSize().width;
        if (w >= 8 && w + 2 >= s) {
            taken = i;
            break;
        }
    }
    KImageEntry* entry = variants_[taken];
    const KSize size = entry->KnownSize();
    if (allowHalf && taken == 0 && size.width % 2 == 0 && size.height % 2 == 0 && size.width / 2 + 2 >= s &&
        size.width >= 2 && size.height >= 2) {
        KImageEntry* front = entry->HalfSize();
        InsertVariant(0, front);
        return front->GetImage();
    }
    return entry->GetImage();
}

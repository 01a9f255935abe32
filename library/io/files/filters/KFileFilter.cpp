#include "io/files/filters/KFileFilter.h"

#include "core/errors/KGuard.h"
#include "io/files/KFile.h"

#include <memory>

KFileFilter::KFileFilter(const KString& description, const KString& extensions) : description_(description) {
    if (extensions.IsEmpty()) return;
    Split(extensions, u';', extensions_);
    Split(extensions, u';', given_);
    extensions_.Sort();
}

bool KFileFilter::AcceptsExtension(const KString& extension) const {
    return extensions_.Count() == 0 || extensions_.FindSorted(extension) >= 0;
}

KFileFilterList::~KFileFilterList() {
    KGuardedVoid("KFileFilterList::~KFileFilterList", [&] { DeleteEntries(false, true); });
}

bool KFileFilterList::Accepts(const KString& path) const {
    const KString extension = KFile::ExtractExtension(path);
    for (int32_t i = 0; i < filters_.Count(); ++i)
        if (filters_[i]->AcceptsExtension(extension)) return true;
    return false;
}

KFileFilter* KFileFilterList::Add(const KString& description, const KString& extensions) {
    auto filter = std::make_unique<KFileFilter>(description, extensions);
    filters_.AddOwned(filter.get());
    return filter.release();
}

void KFileFilterList::DeleteEntries(bool detach, bool releaseStorage) { filters_.Clear(detach, releaseStorage); }

#include "core/text/strings/KStringSet.h"

#include "core/errors/KException.h"
#include "core/text/strings/KLatin1.h"

#include <memory>

const char* KStringSet::StoreText(const KString& text) {
    if (text.Is8Bit()) return text.Chars8();
    const std::int32_t length = text.Length();
    if (length >= kPageSize) throw KException("KStringSet failure", KException::General);
    if (length + used_ + 1 > kPageSize) {
        auto page = std::make_unique_for_overwrite<Page>();
        pages_.AddOwned(page.get());
        page.release();
        used_ = 0;
    }
    char* copy = pages_[pages_.Count() - 1]->text + used_;
    NarrowToLatin1(text.Chars16(), length, copy);
    copy[length] = 0;
    used_ += length + 1;
    return copy;
}

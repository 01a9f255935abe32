#include "core/text/KStringSet.h"

#include "core/errors/KException.h"
#include "core/text/KLatin1.h"

#include <cstdlib>
#include <cstring>
#include <new>

KStringSet::~KStringSet() {
    for (char* page : pages_) std::free(page);
    pages_.Clear();
}

const char* KStringSet::StoreText(const KString& text) {
    if (text.Is8Bit()) return text.Chars8();
    const std::int32_t length = text.Length();
    if (length >= kPageSize) throw KException("KStringSet failure", KException::General);
    if (length + used_ + 1 > kPageSize) {
        char* page = static_cast<char*>(std::malloc(kPageSize));
        if (page == nullptr) throw std::bad_alloc();
        try {
            pages_.Add(page);
        } catch (...) {
            std::free(page);
            throw;
        }
        used_ = 0;
    }
    char* copy = pages_[pages_.Count() - 1] + used_;
    NarrowToLatin1(text.Chars16(), length, copy);
    copy[length] = 0;
    used_ += length + 1;
    return copy;
}

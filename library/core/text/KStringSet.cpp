#include "core/text/KStringSet.h"

#include "core/errors/KException.h"
#include "core/text/KLatin1.h"

#include <cstdlib>
#include <cstring>
#include <new>

KStringSet::~KStringSet()
{
    for (char* page : m_pages)
        std::free(page);
    m_pages.Clear();
}

const char* KStringSet::StoreText(const KString& text)
{
    if (text.Is8Bit())
        return text.Chars8();
    const std::int32_t length = text.Length();
    if (length >= kPageSize)
        throw KException("KStringSet failure", 0);
    if (length + m_used + 1 > kPageSize) {
        char* page = static_cast<char*>(std::malloc(kPageSize));
        if (page == nullptr)
            throw std::bad_alloc();
        try {
            m_pages.Add(page);
        } catch (...) {
            std::free(page);
            throw;
        }
        m_used = 0;
    }
    char* copy = m_pages[m_pages.Count() - 1] + m_used;
    NarrowToLatin1(text.Chars16(), length, copy);
    copy[length] = 0;
    m_used += length + 1;
    return copy;
}

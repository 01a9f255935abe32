#include "io/xml/KXmlName.h"

#include "io/xml/KXmlText.h"

int KXmlName::Compare(const KXmlName& a, const KXmlName& b) {
    if (a.hash_ != b.hash_) return a.hash_ < b.hash_ ? -1 : 1;
    return kxml::CompareNoCase(a.name_, b.name_);
}

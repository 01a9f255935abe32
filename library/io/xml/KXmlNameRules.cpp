#include "io/xml/KXmlNameRules.h"

#include "core/errors/KException.h"

namespace kxml {

bool IsStorableName(const KStringBase& name, NameKind kind) {
    const std::int32_t length = name.Length();
    if (length == 0) return false;
    if (name.Is8Bit()) {
        const char* p = name.Chars8();
        for (std::int32_t i = 0; i < length; ++i)
            if (!IsStorableNameChar(static_cast<unsigned char>(p[i]))) return false;
    } else {
        const char16_t* p = name.Chars16();
        for (std::int32_t i = 0; i < length; ++i)
            if (!IsStorableNameChar(p[i])) return false;
    }
    const char16_t first = name.At(0);
    if (kind == NameKind::Element) return first != u'?';
    return !(length == 1 && first == u'?');
}

void RequireStorableName(const KStringBase& name, NameKind kind, const char* prefix) {
    if (IsStorableName(name, kind)) return;
    KString message = KString::FromLatin1(prefix);
    message.Append(KString(" Invalid element or attribute name."));
    throw KException(message, KException::InvalidData);
}

}  // namespace kxml

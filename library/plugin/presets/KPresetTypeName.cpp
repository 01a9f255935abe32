#include "plugin/presets/KPresetTypeName.h"

#include "core/errors/KException.h"
#include "io/xml/KXmlNameRules.h"

bool IsPresetTypeName(const KString& name) {
    if (name.IsEmpty()) return true;
    for (int32_t i = 0; i < name.Length(); ++i) {
        const char16_t c = name[i];
        if (c == u'\\') return false;
        if (c == u'.' && i + 1 < name.Length() && name[i + 1] == u'.') return false;
    }
    // The element rules already refuse '/', blanks and control characters.
    KString element = name;
    element.Append(KString("presets"));
    return kxml::IsStorableName(element, kxml::NameKind::Element);
}

void RequirePresetTypeName(const KString& name) {
    if (IsPresetTypeName(name)) return;
    KString text("Invalid preset type name: ");
    text.Append(name);
    throw KException(text, KException::InvalidArgument);
}

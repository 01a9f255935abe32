#include "io/files/KFileChangeExtension.h"

#include "io/files/KFile.h"

namespace {
int32_t FindLast(const KString& text, char16_t ch) {
    for (int32_t i = text.Length() - 1; i >= 0; --i)
        if (text.At(i) == ch) return i;
    return -1;
}
}  // namespace

KString KFileChangeExtension(const KString& path, const KString& extension) {
    int32_t separator = FindLast(path, u'\\');
    if (separator < 0) separator = FindLast(path, u'/');
    const int32_t dot = FindLast(path, u'.');
    KString result;
    if (dot >= 0 && dot >= (separator > 0 ? separator : 0)) {
        result = path.Mid(0, dot + 1);
    } else {
        result = path;
        result.AppendChar(u'.');
    }
    result.Append(extension);
    return result;
}

KString KFile::ChangeExtension(const KString& path, const KString& extension) {
    return KFileChangeExtension(path, extension);
}

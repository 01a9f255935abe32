#pragma once
// What the codecs share: the line loop over decoded units and appending
// units to a string.
#include "io/codecs/KTextCodec.h"

#include <cstring>

namespace textcodec {

inline void AppendUnits(KString& text, const char16_t* units, std::int32_t count) {
    if (count <= 0) return;
    const std::int32_t length = text.Length();
    text.Reserve(length + count);
    std::memcpy(text.WritableChars() + length, units, static_cast<std::size_t>(count) * sizeof(char16_t));
    text.SetLength(length + count);
}

// decode(reader, out) gives -1 at the end of the data, else the number of
// units (0 to 2) it put into out.
template <class Decode>
bool ReadLineUnits(KTextReader& reader, KString& line, Decode decode) {
    line = KString();
    char16_t gathered[64];
    std::int32_t count = 0;
    bool any = false;
    for (;;) {
        char16_t units[2];
        const int n = decode(reader, units);
        if (n < 0) break;
        for (int i = 0; i < n; ++i) {
            const char16_t u = units[i];
            if (u == 0 || u == u'\n') {
                AppendUnits(line, gathered, count);
                return true;
            }
            if (u == u'\r') continue;
            if (count == 64) {
                AppendUnits(line, gathered, count);
                count = 0;
            }
            gathered[count++] = u;
            any = true;
        }
    }
    AppendUnits(line, gathered, count);
    return any;
}

}  // namespace textcodec

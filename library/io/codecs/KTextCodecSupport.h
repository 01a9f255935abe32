#pragma once
// What the codecs share: the line loop over decoded units.
#include "io/codecs/KTextCodec.h"

#include <cstring>
#include <string>
#include <string_view>

namespace textcodec {

// The longest line a text holds (its length is a signed 32-bit count).
constexpr std::size_t kMaxLineUnits = 0x7FFFFFF0;
[[noreturn]] void ThrowLineTooLong();

// decode(reader, out) gives -1 at the end of the data, else the number of
// units (0 to 2) it put into out; it may also append line units straight to
// the reader's LineUnits (none of them a line end).
// The units gather in the reader's line buffer, which grows geometrically,
// so a long line costs time in proportion to its length. A line longer than
// a text can hold throws "Text line is too long." (code 256).
template <class Decode>
bool ReadLineUnits(KTextReader& reader, KString& line, Decode decode) {
    std::u16string& units = reader.LineUnits();
    units.clear();
    bool ended = false;
    while (!ended) {
        char16_t decoded[2];
        const int n = decode(reader, decoded);
        if (n < 0) break;
        for (int i = 0; i < n; ++i) {
            const char16_t u = decoded[i];
            if (u == 0 || u == u'\n') {
                ended = true;
                break;
            }
            if (u == u'\r') continue;
            if (units.size() >= kMaxLineUnits) ThrowLineTooLong();
            units.push_back(u);
        }
    }
    line = KString(std::u16string_view(units));
    return !units.empty() || ended;
}

}  // namespace textcodec

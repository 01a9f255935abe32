// Format texts reach the formatter and the scanner from definitions and
// presets (value templates, attribute readers): any text must give a result
// or a KException, never a fault.
#include "core/errors/KException.h"
#include "core/text/formatting/KDateTime.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KStringScanner.h"
#include "core/text/formatting/KValueText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t split = all.find('\n');
    const std::string_view format = all.substr(0, split);
    const std::string_view input = split == std::string_view::npos ? std::string_view() : all.substr(split + 1);
    const KString f = KString::FromLatin1(format);
    const KString in = KString::FromUtf8(input);
    try {
        KStringFormatter fm(f);
        fm.AddInteger(-12345).AddUnsigned(0xFFFFFFFFFFFFFFFFull).AddDouble(-0.5).AddString(in);
        for (int i = 0; i < 30; ++i) fm.AddDouble(1e300 * i);
        (void)fm.Result().Length();
    } catch (const KException&) {}
    try {
        KStringScanner sc(f, in);
        int64_t a;
        int32_t b;
        int16_t c;
        int8_t d;
        double e;
        float g;
        for (int i = 0; i < 6; ++i) sc.GetInt64(a).GetInteger(b).GetInt16(c).GetInt8(d).GetDouble(e).GetFloat(g);
    } catch (const KException&) {}
    try {
        KDateTime dt;
        dt.FromText(in);
        (void)dt.ToMicroseconds();
        (void)dt.ToText();
    } catch (const KException&) {}
    (void)ParseFrequency(in);
    (void)in.ToDouble();
    return 0;
}

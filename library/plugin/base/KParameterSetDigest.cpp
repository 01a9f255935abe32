#include "plugin/base/KParameterSetDigest.h"

#include "io/streams/KMd5Stream.h"

#include <cstdint>
#include <string>

KString ComputeParameterSetDigest(const std::vector<KString>& hostNames) {
    KMd5Stream md5;
    for (const KString& name : hostNames) {
        const std::string utf8 = name.ToUtf8();
        md5.Write(utf8.data(), static_cast<std::int64_t>(utf8.size()));
    }
    md5.Finish();
    std::uint8_t digest[16];
    md5.GetDigest(digest);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : digest) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return KString::FromLatin1(text);
}

#include "io/codecs/KTextCodec.h"

#include "core/errors/KException.h"
#include "core/text/comparison/KStringCompare.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/strings/KLatin1.h"
#include "io/codecs/KTextCodecSupport.h"
#include "io/codecs/Utf8.h"
#include "io/streams/KStream.h"

#include <cstring>
#include <string>

// Found by name through the code-page registry (KCodePageCodec.cpp).
const KTextCodec* FindCodePageCodec(const KString& name);

namespace {

// Units of a string, 8-bit text widened.
template <class F>
void ForEachUnit(const KString& text, F f) {
    const std::int32_t length = text.Length();
    if (text.Is8Bit()) {
        const char* p = text.Chars8();
        for (std::int32_t i = 0; i < length; ++i) f(static_cast<char16_t>(static_cast<unsigned char>(p[i])));
    } else {
        const char16_t* p = text.Chars16();
        for (std::int32_t i = 0; i < length; ++i) f(p[i]);
    }
}

class KAsciiCodec final : public KTextCodec {
public:
    KString GetName() const override { return KString("ascii"); }

    KString Decode(const KBuffer& bytes) const override {
        std::u16string units;
        for (std::int64_t i = 0; i < bytes.GetSize() && bytes.GetData()[i] != 0; ++i)
            units.push_back(bytes.GetData()[i]);
        return KString(std::u16string_view(units));
    }

    KBuffer Encode(const KString& text, bool terminate) const override {
        KBuffer out;
        const std::int32_t length = text.Length();
        out.Resize(length + (terminate ? 1 : 0));
        if (text.Is8Bit()) {
            if (length > 0) std::memcpy(out.GetData(), text.Chars8(), static_cast<std::size_t>(length));
        } else {
            NarrowToLatin1(text.Chars16(), length, reinterpret_cast<char*>(out.GetData()));
        }
        if (terminate) out.GetData()[length] = 0;
        return out;
    }

    bool ReadLine(KTextReader& reader, KString& line) const override {
        return textcodec::ReadLineUnits(reader, line, [](KTextReader& r, char16_t* out) {
            const int b = r.NextByte();
            if (b < 0) return -1;
            out[0] = static_cast<char16_t>(b);
            return 1;
        });
    }

    void Write(KTextWriter& writer, const KString& text) const override {
        // Low 8 bits of each unit here, without the base-letter step.
        ForEachUnit(text, [&](char16_t u) {
            const std::uint8_t b = static_cast<std::uint8_t>(u);
            writer.Put(&b, 1);
        });
    }
};

class KUtf8Codec final : public KTextCodec {
public:
    KString GetName() const override { return KString("utf8"); }

    KString Decode(const KBuffer& bytes) const override {
        KString text;
        SetFromUtf8(text, bytes.GetData(), bytes.GetSize());
        return text;
    }

    KBuffer Encode(const KString& text, bool terminate) const override {
        KBuffer out;
        const std::int32_t length = text.Length();
        out.Resize(static_cast<std::int64_t>(length) * 3 + 1);
        std::int64_t n;
        if (text.Is8Bit()) {
            std::u16string wide;
            ForEachUnit(text, [&](char16_t u) { wide.push_back(u); });
            n = EncodeUtf8(wide.data(), length, out.GetData());
        } else {
            n = EncodeUtf8(text.Chars16(), length, out.GetData());
        }
        if (terminate) out.GetData()[n++] = 0;
        out.Resize(n);
        return out;
    }

    bool ReadLine(KTextReader& reader, KString& line) const override {
        Utf8Decoder decoder;
        // Runs of printable ASCII are taken from the buffer at once; every
        // other byte goes through the decoder.
        return textcodec::ReadLineUnits(reader, line, [&decoder](KTextReader& r, char16_t* out) {
            if (decoder.pending == 0) {
                std::int32_t available = 0;
                const std::uint8_t* p = r.Buffered(available);
                std::int32_t n = 0;
                while (n < available && p[n] >= 0x20 && p[n] < 0x80) ++n;
                if (n > 1) {
                    std::u16string& units = r.LineUnits();
                    if (units.size() + static_cast<std::size_t>(n) >= textcodec::kMaxLineUnits)
                        textcodec::ThrowLineTooLong();
                    const std::size_t at = units.size();
                    units.resize(at + static_cast<std::size_t>(n));
                    for (std::int32_t i = 0; i < n; ++i) units[at + static_cast<std::size_t>(i)] = p[i];
                    r.Skip(n);
                    return 0;
                }
            }
            const int b = r.NextByte();
            if (b < 0) {
                if (decoder.pending != 0) ThrowInvalidUtf8();
                return -1;
            }
            const int n = decoder.Feed(static_cast<std::uint8_t>(b), out);
            if (decoder.invalid) ThrowInvalidUtf8();
            return n;
        });
    }

    void Write(KTextWriter& writer, const KString& text) const override {
        char16_t high = 0;
        ForEachUnit(text, [&](char16_t u) {
            std::uint8_t bytes[4];
            int n = 0;
            if (high != 0) {
                const char16_t pending = high;
                high = 0;
                if (u >= 0xDC00 && u <= 0xDFFF) {
                    const char16_t pair[2] = {pending, u};
                    n = static_cast<int>(EncodeUtf8(pair, 2, bytes));
                    for (int i = 0; i < n; ++i) writer.Put(bytes + i, 1);
                    return;
                }
            }
            if (u >= 0xD800 && u <= 0xDBFF) {
                high = u;
                return;
            }
            n = static_cast<int>(EncodeUtf8(&u, 1, bytes));
            for (int i = 0; i < n; ++i) writer.Put(bytes + i, 1);
        });
    }
};

class KUtf16Codec final : public KTextCodec {
public:
    KString GetName() const override { return KString("utf16"); }

    KString Decode(const KBuffer& bytes) const override {
        std::u16string units;
        const std::uint8_t* p = bytes.GetData();
        for (std::int64_t i = 0; i + 1 < bytes.GetSize(); i += 2) {
            const char16_t u = static_cast<char16_t>(p[i] | p[i + 1] << 8);
            if (u == 0) break;
            units.push_back(u);
        }
        return KString(std::u16string_view(units));
    }

    KBuffer Encode(const KString& text, bool terminate) const override {
        KBuffer out;
        const std::int32_t length = text.Length();
        out.Resize((static_cast<std::int64_t>(length) + (terminate ? 1 : 0)) * 2);
        std::uint8_t* p = out.GetData();
        ForEachUnit(text, [&](char16_t u) {
            *p++ = static_cast<std::uint8_t>(u);
            *p++ = static_cast<std::uint8_t>(u >> 8);
        });
        if (terminate) {
            *p++ = 0;
            *p++ = 0;
        }
        return out;
    }

    void ReadHeader(KStream& stream) const override {
        std::uint8_t first = 0, second = 0;
        if (stream.Read(&first, 1) != 1 || stream.Read(&second, 1) != 1) ThrowStreamReadError();
        if (first != 0xFF || second != 0xFE) throw KException("Invalid UTF8 header.", KException::General);
    }

    void WriteHeader(KStream& stream) const override {
        static const std::uint8_t kMark[2] = {0xFF, 0xFE};
        stream.Write(kMark, 2);
    }

    bool ReadLine(KTextReader& reader, KString& line) const override {
        return textcodec::ReadLineUnits(reader, line, [](KTextReader& r, char16_t* out) {
            const int low = r.NextByte();
            if (low < 0) return -1;
            const int high = r.NextByte();
            if (high < 0) return -1;  // an odd last byte is ignored
            out[0] = static_cast<char16_t>(low | high << 8);
            return 1;
        });
    }

    void Write(KTextWriter& writer, const KString& text) const override {
        ForEachUnit(text, [&](char16_t u) {
            const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8)};
            writer.Put(bytes, 2);
        });
    }
};

const KAsciiCodec kAscii;
const KUtf8Codec kUtf8;
const KUtf16Codec kUtf16;

bool SameName(const KString& name, const char* builtin) {
    return name.Length() == static_cast<std::int32_t>(std::strlen(builtin)) &&
           (name.Is8Bit() ? CompareTextNoCase(name.Chars8(), builtin) : CompareTextNoCase(name.Chars16(), builtin)) ==
               0;
}

}  // namespace

void KTextCodec::ReadHeader(KStream&) const {}

void KTextCodec::WriteHeader(KStream&) const {}

void KTextCodec::WriteLine(KTextWriter& writer, const KString& text) const {
    Write(writer, text);
    Write(writer, KString("\n"));
}

const KTextCodec& FindTextCodec(const KString& name) {
    if (name.IsEmpty()) return kAscii;
    if (SameName(name, "utf8") || SameName(name, "utf-8")) return kUtf8;
    if (SameName(name, "utf16") || SameName(name, "utf-16")) return kUtf16;
    if (const KTextCodec* codec = FindCodePageCodec(name)) return *codec;
    KStringFormatter message(KString("No codec found for encoding {0}."));
    message.AddString(name);
    throw KException(message, KException::General);
}

void textcodec::ThrowLineTooLong() { throw KException("Text line is too long.", KException::InvalidData); }

void ThrowNoMoreSourceData(KTextReader&) {
    throw KException("No more data in source stream.", KException::InvalidData);
}

void SetFromUtf8(KString& text, const void* bytes, std::int64_t length) {
    const std::uint8_t* p = static_cast<const std::uint8_t*>(bytes);
    std::u16string units;
    units.reserve(static_cast<std::size_t>(length > 0 ? length : 0));
    Utf8Decoder decoder;
    std::int64_t i = 0;
    for (; i < length; ++i) {
        if (decoder.pending == 0 && p[i] == 0) break;
        char16_t out[2];
        const int n = decoder.Feed(p[i], out);
        if (decoder.invalid) ThrowInvalidUtf8();
        for (int k = 0; k < n; ++k) units.push_back(out[k]);
    }
    if (decoder.pending != 0) ThrowInvalidUtf8();
    text = KString(std::u16string_view(units));
}

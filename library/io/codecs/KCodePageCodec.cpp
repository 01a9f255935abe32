// The 28 eight-bit code pages: bytes below 0x80 stand for themselves, the
// upper half comes from the published tables (KCodePageTables.inc, generated
// by tools/gen_code_pages.py). The name registry and each page's reverse
// table are built once, on first use, safely across threads.
#include "core/containers/KHashMap.h"
#include "core/containers/KHashTable.h"
#include "core/errors/KException.h"
#include "io/codecs/KTextCodec.h"
#include "io/codecs/KTextCodecSupport.h"

#include <mutex>
#include <string>

const KTextCodec* FindCodePageCodec(const KString& name);

namespace {

constexpr char16_t kTables[28][128] = {
#include "io/codecs/KCodePageTables.inc"
};

struct CodePageRecord {
    const char* names[8];  // first the name, then aliases; null-terminated
    const char16_t* table;
    KHashTable<std::uint16_t, std::uint8_t> reverse;
    std::once_flag reverseBuilt;
};

CodePageRecord gRecords[28] = {
    {{"KOI8-R"}, kTables[0], {}, {}},
    {{"KOI8-U", "KOI8-RU"}, kTables[1], {}, {}},
    {{"ISO-8859-2", "latin2", "iso-ir-101"}, kTables[2], {}, {}},
    {{"ISO-8859-3", "latin3", "iso-ir-109"}, kTables[3], {}, {}},
    {{"ISO-8859-4", "latin4", "iso-ir-110"}, kTables[4], {}, {}},
    {{"ISO-8859-5", "cyrillic", "iso-ir-144"}, kTables[5], {}, {}},
    {{"ISO-8859-6", "ISO-8859-6-I", "ECMA-114", "ASMO-708", "arabic", "iso-ir-127"}, kTables[6], {}, {}},
    {{"ISO-8859-7", "ECMA-118", "greek", "iso-ir-126"}, kTables[7], {}, {}},
    {{"ISO-8859-8", "ISO 8859-8-I", "iso-ir-138", "hebrew"}, kTables[8], {}, {}},
    {{"ISO-8859-9", "iso-ir-148", "latin5"}, kTables[9], {}, {}},
    {{"ISO-8859-10", "iso-ir-157", "latin6", "ISO-8859-10:1992"}, kTables[10], {}, {}},
    {{"ISO-8859-13"}, kTables[11], {}, {}},
    {{"ISO-8859-14", "iso-ir-199", "latin8", "iso-celtic"}, kTables[12], {}, {}},
    {{"ISO-8859-16", "iso-ir-226", "latin10"}, kTables[13], {}, {}},
    {{"IBM850", "CP850"}, kTables[14], {}, {}},
    {{"IBM874", "CP874"}, kTables[15], {}, {}},
    {{"IBM866", "CP866"}, kTables[16], {}, {}},
    {{"windows-1250", "CP1250"}, kTables[17], {}, {}},
    {{"windows-1251", "CP1251"}, kTables[18], {}, {}},
    {{"windows-1252", "CP1252", "ISO-8859-1"}, kTables[19], {}, {}},
    {{"windows-1253", "CP1253"}, kTables[20], {}, {}},
    {{"windows-1254", "CP1254"}, kTables[21], {}, {}},
    {{"windows-1255", "CP1255"}, kTables[22], {}, {}},
    {{"windows-1256", "CP1256"}, kTables[23], {}, {}},
    {{"windows-1257", "CP1257"}, kTables[24], {}, {}},
    {{"windows-1258", "CP1258"}, kTables[25], {}, {}},
    {{"Apple Roman"}, kTables[26], {}, {}},
    {{"roman8", "hp-roman8"}, kTables[27], {}, {}},
};

class KCodePageCodec final : public KTextCodec {
public:
    explicit KCodePageCodec(CodePageRecord* record) : record_(record) {}

    KString GetName() const override {
        KString name;
        name.SetLiteral(record_->names[0]);
        return name;
    }

    KString Decode(const KBuffer& bytes) const override {
        std::u16string units;
        units.reserve(static_cast<std::size_t>(bytes.GetSize()));
        for (std::int64_t i = 0; i < bytes.GetSize(); ++i) units.push_back(Unit(bytes.GetData()[i]));
        return KString(std::u16string_view(units));
    }

    KBuffer Encode(const KString& text, bool terminate) const override {
        const std::int32_t length = text.Length();
        KBuffer out;
        out.Resize(length + 1);
        std::int64_t n = 0;
        for (std::int32_t i = 0; i < length; ++i) {
            std::uint8_t byte;
            if (ToByte(text.At(i), byte)) out.GetData()[n++] = byte;
        }
        if (terminate) out.GetData()[n++] = 0;
        out.Resize(n);
        return out;
    }

    bool ReadLine(KTextReader& reader, KString& line) const override {
        return textcodec::ReadLineUnits(reader, line, [this](KTextReader& r, char16_t* out) {
            const int b = r.NextByte();
            if (b < 0) return -1;
            out[0] = Unit(static_cast<std::uint8_t>(b));
            return 1;
        });
    }

    void Write(KTextWriter& writer, const KString& text) const override {
        const std::int32_t length = text.Length();
        for (std::int32_t i = 0; i < length; ++i) {
            std::uint8_t byte;
            if (ToByte(text.At(i), byte)) writer.Put(&byte, 1);
        }
    }

private:
    char16_t Unit(std::uint8_t byte) const { return byte < 0x80 ? byte : record_->table[byte - 0x80]; }

    // False for a character the page lacks (it is dropped). U+FFFD, which
    // stands for the undefined positions, is not encoded either.
    bool ToByte(char16_t unit, std::uint8_t& byte) const {
        if (unit < 0x80) {
            byte = static_cast<std::uint8_t>(unit);
            return true;
        }
        std::call_once(record_->reverseBuilt, [record = record_] {
            for (int i = 0; i < 128; ++i)
                if (record->table[i] != 0xFFFD && record->reverse.Find(record->table[i]) == nullptr)
                    record->reverse.Add(record->table[i], static_cast<std::uint8_t>(0x80 + i));
        });
        const std::uint8_t* found = record_->reverse.Find(unit);
        if (found == nullptr) return false;
        byte = *found;
        return true;
    }

    CodePageRecord* record_;
};

KCodePageCodec gCodecs[28] = {
    KCodePageCodec(&gRecords[0]),  KCodePageCodec(&gRecords[1]),  KCodePageCodec(&gRecords[2]),
    KCodePageCodec(&gRecords[3]),  KCodePageCodec(&gRecords[4]),  KCodePageCodec(&gRecords[5]),
    KCodePageCodec(&gRecords[6]),  KCodePageCodec(&gRecords[7]),  KCodePageCodec(&gRecords[8]),
    KCodePageCodec(&gRecords[9]),  KCodePageCodec(&gRecords[10]), KCodePageCodec(&gRecords[11]),
    KCodePageCodec(&gRecords[12]), KCodePageCodec(&gRecords[13]), KCodePageCodec(&gRecords[14]),
    KCodePageCodec(&gRecords[15]), KCodePageCodec(&gRecords[16]), KCodePageCodec(&gRecords[17]),
    KCodePageCodec(&gRecords[18]), KCodePageCodec(&gRecords[19]), KCodePageCodec(&gRecords[20]),
    KCodePageCodec(&gRecords[21]), KCodePageCodec(&gRecords[22]), KCodePageCodec(&gRecords[23]),
    KCodePageCodec(&gRecords[24]), KCodePageCodec(&gRecords[25]), KCodePageCodec(&gRecords[26]),
    KCodePageCodec(&gRecords[27]),
};

// Name (ignoring case) to codec; filled on the first lookup.
KHashMap<KCodePageCodec, false>& Registry() {
    static KHashMap<KCodePageCodec, false> registry;
    static std::once_flag filled;
    std::call_once(filled, [] {
        for (int i = 0; i < 28; ++i)
            for (const char* const* name = gRecords[i].names; *name != nullptr; ++name) {
                KString key;
                key.SetLiteral(*name);
                registry.Set(key, &gCodecs[i]);
            }
    });
    return registry;
}

}  // namespace

const KTextCodec* FindCodePageCodec(const KString& name) { return Registry().Get(name); }

int CodePageCount() { return 28; }

const char* CodePageName(int index) { return index >= 0 && index < 28 ? gRecords[index].names[0] : nullptr; }

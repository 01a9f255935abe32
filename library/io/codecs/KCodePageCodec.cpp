// The 28 eight-bit code pages: bytes below 0x80 stand for themselves, the
// upper half comes from the published tables (KCodePageTables.inc, generated
// by tools/gen_code_pages.py). The name registry and each page's reverse
// table are built on first use, safely across threads, and freed again by
// FreeTextCodecCaches when the framework shuts down (a later use rebuilds
// them).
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
    bool reverseBuilt;
    // Guards reverse and reverseBuilt: held for a whole encoding, so the
    // table cannot be freed under it.
    std::mutex reverseLock;
};

CodePageRecord gRecords[28] = {
    {{"KOI8-R"}, kTables[0], {}, false, {}},
    {{"KOI8-U", "KOI8-RU"}, kTables[1], {}, false, {}},
    {{"ISO-8859-2", "latin2", "iso-ir-101"}, kTables[2], {}, false, {}},
    {{"ISO-8859-3", "latin3", "iso-ir-109"}, kTables[3], {}, false, {}},
    {{"ISO-8859-4", "latin4", "iso-ir-110"}, kTables[4], {}, false, {}},
    {{"ISO-8859-5", "cyrillic", "iso-ir-144"}, kTables[5], {}, false, {}},
    {{"ISO-8859-6", "ISO-8859-6-I", "ECMA-114", "ASMO-708", "arabic", "iso-ir-127"}, kTables[6], {}, false, {}},
    {{"ISO-8859-7", "ECMA-118", "greek", "iso-ir-126"}, kTables[7], {}, false, {}},
    {{"ISO-8859-8", "ISO 8859-8-I", "iso-ir-138", "hebrew"}, kTables[8], {}, false, {}},
    {{"ISO-8859-9", "iso-ir-148", "latin5"}, kTables[9], {}, false, {}},
    {{"ISO-8859-10", "iso-ir-157", "latin6", "ISO-8859-10:1992"}, kTables[10], {}, false, {}},
    {{"ISO-8859-13"}, kTables[11], {}, false, {}},
    {{"ISO-8859-14", "iso-ir-199", "latin8", "iso-celtic"}, kTables[12], {}, false, {}},
    {{"ISO-8859-16", "iso-ir-226", "latin10"}, kTables[13], {}, false, {}},
    {{"IBM850", "CP850"}, kTables[14], {}, false, {}},
    {{"IBM874", "CP874"}, kTables[15], {}, false, {}},
    {{"IBM866", "CP866"}, kTables[16], {}, false, {}},
    {{"windows-1250", "CP1250"}, kTables[17], {}, false, {}},
    {{"windows-1251", "CP1251"}, kTables[18], {}, false, {}},
    {{"windows-1252", "CP1252", "ISO-8859-1"}, kTables[19], {}, false, {}},
    {{"windows-1253", "CP1253"}, kTables[20], {}, false, {}},
    {{"windows-1254", "CP1254"}, kTables[21], {}, false, {}},
    {{"windows-1255", "CP1255"}, kTables[22], {}, false, {}},
    {{"windows-1256", "CP1256"}, kTables[23], {}, false, {}},
    {{"windows-1257", "CP1257"}, kTables[24], {}, false, {}},
    {{"windows-1258", "CP1258"}, kTables[25], {}, false, {}},
    {{"Apple Roman"}, kTables[26], {}, false, {}},
    {{"roman8", "hp-roman8"}, kTables[27], {}, false, {}},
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
        {
            std::lock_guard hold(record_->reverseLock);
            for (std::int32_t i = 0; i < length; ++i) {
                std::uint8_t byte;
                if (ToByte(text.At(i), byte)) out.GetData()[n++] = byte;
            }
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
        std::lock_guard hold(record_->reverseLock);
        for (std::int32_t i = 0; i < length; ++i) {
            std::uint8_t byte;
            if (ToByte(text.At(i), byte)) writer.Put(&byte, 1);
        }
    }

private:
    char16_t Unit(std::uint8_t byte) const { return byte < 0x80 ? byte : record_->table[byte - 0x80]; }

    // False for a character the page lacks (it is dropped). U+FFFD, which
    // stands for the undefined positions, is not encoded either. Runs under
    // the record's reverse lock.
    bool ToByte(char16_t unit, std::uint8_t& byte) const {
        if (unit < 0x80) {
            byte = static_cast<std::uint8_t>(unit);
            return true;
        }
        if (!record_->reverseBuilt) {
            for (int i = 0; i < 128; ++i)
                if (record_->table[i] != 0xFFFD && record_->reverse.Find(record_->table[i]) == nullptr)
                    record_->reverse.Add(record_->table[i], static_cast<std::uint8_t>(0x80 + i));
            record_->reverseBuilt = true;
        }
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

// Name (ignoring case) to codec; filled on the first lookup after start or
// after FreeTextCodecCaches.
struct NameRegistry {
    KHashMap<KCodePageCodec, false> codecs;
    bool filled = false;
    std::mutex lock;
};

NameRegistry& CodePageRegistry() {
    static NameRegistry registry;
    return registry;
}

}  // namespace

const KTextCodec* FindCodePageCodec(const KString& name) {
    NameRegistry& registry = CodePageRegistry();
    std::lock_guard hold(registry.lock);
    if (!registry.filled) {
        for (int i = 0; i < 28; ++i)
            for (const char* const* alias = gRecords[i].names; *alias != nullptr; ++alias) {
                KString key;
                key.SetLiteral(*alias);
                registry.codecs.Set(key, &gCodecs[i]);
            }
        registry.filled = true;
    }
    return registry.codecs.Get(name);
}

void FreeTextCodecCaches() noexcept {
    {
        NameRegistry& registry = CodePageRegistry();
        std::lock_guard hold(registry.lock);
        registry.codecs.Clear();
        registry.filled = false;
    }
    for (CodePageRecord& record : gRecords) {
        std::lock_guard hold(record.reverseLock);
        record.reverse.Clear();
        record.reverseBuilt = false;
    }
}

int CodePageCount() { return 28; }

const char* CodePageName(int index) { return index >= 0 && index < 28 ? gRecords[index].names[0] : nullptr; }

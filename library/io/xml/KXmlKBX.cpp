// The binary form of the trees: writer, reader and the universal loader.
#include "core/errors/KException.h"
#include "core/memory/KBuffer.h"
#include "io/codecs/BinaryText.h"
#include "io/codecs/KTextCodec.h"
#include "io/streams/KLoadMemoryGuard.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"
#include "io/xml/KBXWriteBuffer.h"
#include "io/xml/KXmlInflate.h"
#include "io/xml/KXmlNameRules.h"
#include "io/xml/KXmlNode.h"
#include "io/xml/KXmlPool.h"
#include "io/xml/KXmlSettings.h"
#include "io/xml/KXmlText.h"

#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr std::uint8_t kMagic[4] = {0x00, 'K', 'B', 'X'};

[[noreturn]] void Fail(const char* message) { throw KException(kxml::Literal(message), KException::General); }

std::int64_t KbxPositionOrZero(KStream& stream) {
    try {
        return stream.GetPosition();
    } catch (const KException&) { return 0; }
}

// Reads the typed value at position (tag included) into value.
void ReadValue(const KBuffer& data, std::int64_t& position, KVariant& value) {
    const std::int64_t size = data.GetSize();
    if (position < 0 || position >= size) data.CheckRange(position, 1);
    const std::uint8_t tag = data.GetData()[position++];
    const std::uint8_t* p = data.GetData();
    auto fixed = [&](int bytes) {
        // The buffer's own check (and its error) only when the fast one fails.
        if (position < 0 || bytes > size - position) data.CheckRange(position, bytes);
        std::uint64_t v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, p + position, static_cast<std::size_t>(bytes));
        } else {
            for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[position + i];
        }
        position += bytes;
        return v;
    };
    switch (tag) {
    case '1': value.SetInt8(static_cast<std::int8_t>(fixed(1))); return;
    case '2': value.SetInt16(static_cast<std::int16_t>(fixed(2))); return;
    case '4': value.SetInteger(static_cast<std::int32_t>(fixed(4))); return;
    case '8': value.SetInt64(static_cast<std::int64_t>(fixed(8))); return;
    case 'f': {
        const std::uint32_t bits = static_cast<std::uint32_t>(fixed(4));
        float f;
        std::memcpy(&f, &bits, 4);
        value.SetFloat(f);
        return;
    }
    case 'd': {
        const std::uint64_t bits = fixed(8);
        double d;
        std::memcpy(&d, &bits, 8);
        value.SetDouble(d);
        return;
    }
    case 's': {
        const std::int64_t length = data.GetStringLength(position);
        value.SetLatin1Text(
            std::string_view(reinterpret_cast<const char*>(p + position), static_cast<std::size_t>(length)));
        position += length + 1;
        return;
    }
    case 'u': {
        const std::int64_t count = static_cast<std::int32_t>(static_cast<std::uint32_t>(fixed(4)));
        data.CheckRange(position, count);
        KString text;
        SetFromUtf8(text, p + position, count);
        value.SetText(text);
        position += count;
        return;
    }
    case 'b': value.LoadBinaryBlock(data, position, false); return;
    case 'z': value.LoadBinaryBlock(data, position, true); return;
    case 'B': value.LoadBinaryBlock64(data, position, false); return;
    case 'Z': value.LoadBinaryBlock64(data, position, true); return;
    default: Fail("Unknown variant type.");
    }
}

constexpr const char* kReadPrefix = "Invalid KBX contents.";

// Names as stored must be names every form holds. Attribute names holding
// a space lose their white space first (older writers put spaces in them).
// An element without a name is the binary form's own (a library index root
// has none); the text writer refuses it openly.

// The stored name at position as a view of its bytes (position moves past
// its zero byte), and whether every byte is one a name holds as it is.
std::string_view TakeName(const KBuffer& data, std::int64_t& position, bool& plain) {
    const std::uint8_t* bytes = data.GetData() + position;
    const std::int64_t left = data.GetSize() - position;
    // Names are short: one pass finds the end and checks the bytes; a name
    // not ended inside the data gets the buffer's own error.
    std::int64_t length = 0;
    plain = true;
    while (length < left && bytes[length] != 0) plain &= kxml::kStorableNameChars.storable[bytes[length++]];
    if (length == left) data.GetStringLength(position);
    position += length + 1;
    return std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

// An element name: empty, or plain bytes not starting with '?'.
KString ReadElementName(const KBuffer& data, std::int64_t& position) {
    bool plain;
    const std::string_view bytes = TakeName(data, position, plain);
    if (!plain || (!bytes.empty() && bytes[0] == '?'))
        kxml::RequireStorableName(KString::FromLatin1(bytes), kxml::NameKind::Element, kReadPrefix);
    return KString::FromLatin1(bytes);
}

// Attribute names repeat throughout a tree: the recent ones are kept with
// their hashes, so a repeated name costs a compare of its bytes.
class AttributeNames {
public:
    AttributeNames() {
        for (int k = 0; k < kEntries; ++k) entries_[k].follower = (k + 1) & kMask;
    }

    const KXmlName& Read(const KBuffer& data, std::int64_t& position) {
        // Elements tend to repeat their attributes in order: the entry that
        // followed the last one found the previous time is tried first.
        const std::uint8_t* at = data.GetData() + position;
        const std::int64_t left = data.GetSize() - position;
        for (int k = 0; k < kEntries; ++k) {
            const int index = (hint_ + k) & kMask;
            const std::string& known = entries_[index].bytes;
            const auto n = static_cast<std::int64_t>(known.size());
            if (n > 0 && n < left && at[n] == 0 && std::memcmp(at, known.data(), known.size()) == 0) {
                position += n + 1;
                Found(index);
                return entries_[index].name;
            }
        }
        bool plain;
        const std::string_view bytes = TakeName(data, position, plain);
        const int index = next_;
        Entry& entry = entries_[index];
        next_ = (next_ + 1) & kMask;
        KString name = KString::FromLatin1(bytes);
        if (!plain && name.FindChar(u' ') >= 0) name.RemoveWhitespace();
        kxml::RequireStorableName(name, kxml::NameKind::Attribute, kReadPrefix);
        entry.name.Assign(name);
        entry.bytes.assign(bytes);
        entry.follower = (index + 1) & kMask;
        Found(index);
        return entry.name;
    }

private:
    static constexpr int kEntries = 16;
    static constexpr int kMask = kEntries - 1;
    struct Entry {
        std::string bytes;
        KXmlName name;
        // The entry found after this one the last time.
        int follower = 0;
    };

    void Found(int index) {
        if (last_ >= 0) entries_[last_].follower = index;
        last_ = index;
        hint_ = entries_[index].follower;
    }

    Entry entries_[kEntries];
    int next_ = 0;
    int hint_ = 0;
    int last_ = -1;
};

// Pool memory for the attributes of one parse, taken in batches; what is
// left goes back at the end.
class AttributeReserve {
public:
    AttributeReserve() = default;
    ~AttributeReserve() { KXmlAttributePool::Global().FreeMany(slots_, left_); }
    AttributeReserve(const AttributeReserve&) = delete;
    AttributeReserve& operator=(const AttributeReserve&) = delete;

    void* Take() {
        if (left_ == 0) {
            KXmlAttributePool::Global().AllocateMany(slots_, kSlots);
            left_ = kSlots;
        }
        return slots_[--left_];
    }

private:
    static constexpr std::size_t kSlots = 64;
    void* slots_[kSlots];
    std::size_t left_ = 0;
};

// A name in its stored 8-bit form, refused when the reader would not take
// it back (a character that narrows to 0 would end it early and let the
// rest be read as commands).
void WriteName(KBXWriteBuffer& buffer, const KStringBase& name, kxml::NameKind kind) {
    KString stored(name);
    bool wide = false;
    for (std::int32_t i = 0, n = stored.Is8Bit() ? 0 : stored.Length(); i < n && !wide; ++i) wide = stored.At(i) > 255;
    if (wide) stored = KString::FromLatin1(stored.ToLatin1());
    if (kind == kxml::NameKind::Attribute && stored.FindChar(u' ') >= 0) stored.RemoveWhitespace();
    if (!(kind == kxml::NameKind::Element && stored.IsEmpty())) kxml::RequireStorableName(stored, kind, "KBX writing.");
    WriteAnsiText(buffer, name, true);
}

}  // namespace

void KXmlNode::WriteKBXNode(KBXWriteBuffer& buffer, std::int32_t depth) const {
    buffer.PutByte('X');
    WriteName(buffer, name_, kxml::NameKind::Element);
    for (const KXmlAttribute* entry = attributes_.First(); entry != nullptr; entry = entry->next) {
        buffer.PutByte('A');
        WriteName(buffer, entry->name.Text(), kxml::NameKind::Attribute);
        WriteKBXValue(buffer, entry->value);
    }
    if (!value_.IsEmpty()) {
        buffer.PutByte('V');
        WriteKBXValue(buffer, value_);
    }
    for (const KXmlNode* child = children_.first; child != nullptr; child = child->next_)
        child->WriteKBXNode(buffer, depth + 1);
    buffer.PutByte(depth >= 1 ? '/' : '~');
}

void KXmlNode::SaveKBX(KStream& stream, bool compressed) const {
    // The whole document is encoded first, so a failure leaves the target
    // as it was.
    KMemoryStream encoded;
    if (GetDisableKBX() != 0) {
        WriteXML(encoded, compressed, false);
    } else if (compressed) {
        KMemoryStream plain;
        SaveKBX(plain, false);
        KZLIBStream deflater;
        deflater.Attach(&encoded, true, 100);
        deflater.Write(plain.GetData(), plain.GetSize());
        deflater.Finish();
        deflater.Close();
    } else {
        KBXWriteBuffer buffer(encoded);
        buffer.PutBytes(kMagic, 4);
        WriteKBXNode(buffer, 0);
        buffer.Flush();
    }
    if (encoded.GetSize() > 0) stream.Write(encoded.GetData(), encoded.GetSize());
}

void KXmlNode::SaveKBXText(KString& out) const {
    KMemoryStream encoded;
    SaveKBX(encoded, true);
    EncodeBinaryText(encoded, out, true, true);
}

void KXmlNode::ReadKBX(KStream& stream) {
    Clear();
    std::uint8_t magic[4];
    if (stream.Read(magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0) Fail("Not an KBX file.");
    if (auto* memory = dynamic_cast<KMemoryStream*>(&stream)) {
        // Bytes already in memory are parsed where they are.
        const std::int64_t at = memory->GetPosition();
        KBuffer data;
        data.Attach(memory->GetData() + at, memory->GetSize() - at);
        memory->Seek(0, 2);
        ParseKBX(data, 0);
        return;
    }
    KMemoryStream body;
    kxml::ReadRest(stream, body);
    KBuffer data;
    data.Attach(body.GetData(), body.GetSize());
    ParseKBX(data, 0);
}

void KXmlNode::ParseKBX(const KBuffer& data, std::int64_t position) {
    KXmlNode* current = nullptr;
    std::int32_t depth = 0;
    const std::uint8_t* p = data.GetData();
    AttributeNames attributeNames;
    AttributeReserve reserve;
    for (;;) {
        if (position < 0 || position >= data.GetSize()) Fail("Unexpected KBX end.");
        const std::uint8_t command = p[position++];
        switch (command) {
        case 'X': {
            KString name = ReadElementName(data, position);
            if (current == nullptr) {
                name_ = name;
                current = this;
            } else {
                if (++depth > kMaxReadDepth) Fail("KBX elements are nested too deeply.");
                current = current->AddSubItem(name);
            }
            break;
        }
        case 'A': {
            if (current == nullptr) Fail("Incorrect KBX command identifier.");
            const KXmlName& name = attributeNames.Read(data, position);
            KXmlAttribute* entry = KXmlAttribute::NewAt(reserve.Take(), name);
            try {
                ReadValue(data, position, entry->value);
            } catch (...) {
                KXmlAttribute::Delete(entry);
                throw;
            }
            current->attributes_.Append(entry);
            break;
        }
        case 'V':
            if (current == nullptr) Fail("Incorrect KBX command identifier.");
            ReadValue(data, position, current->value_);
            break;
        case '/':
            if (current == nullptr) Fail("Incorrect KBX command identifier.");
            if (current == this) Fail("Incorrect KBX ending.");
            current = current->parent_;
            --depth;
            break;
        case '~':
            if (current == nullptr) Fail("Incorrect KBX command identifier.");
            if (current != this) Fail("Unexpected KBX end.");
            return;
        default: Fail("Incorrect KBX command identifier.");
        }
    }
}

void KXmlNode::LoadKBX(KStream& stream) {
    const std::int64_t start = KbxPositionOrZero(stream);
    KMemoryStream inflated;
    if (kxml::InflateOnce(stream, inflated)) {
        ReadKBX(inflated);
        return;
    }
    stream.Seek(start, 0);
    ReadKBX(stream);
}

namespace {

bool StartsWithMagic(KStream& stream, std::int64_t start) {
    std::uint8_t head[4];
    const bool magic = stream.Read(head, 4) == 4 && std::memcmp(head, kMagic, 4) == 0;
    stream.Seek(start, 0);
    return magic;
}

}  // namespace

void KXmlNode::Load(KStream& stream) {
    try {
        const std::int64_t start = KbxPositionOrZero(stream);
        // The compressed forms are inflated once, within the input limit; a
        // stream that passes the limit is refused here, not tried again in
        // another form.
        KMemoryStream inflated;
        if (kxml::InflateOnce(stream, inflated)) {
            // A document that carries the binary magic is binary: its own
            // error is the one to report.
            if (StartsWithMagic(inflated, 0))
                ReadKBX(inflated);
            else
                ParseXML(inflated);
            return;
        }
        stream.Seek(start, 0);
        if (StartsWithMagic(stream, start)) {
            ReadKBX(stream);
            return;
        }
        // No text document begins with "$": the base64 form is read as it
        // is decoded, and the input limit refuses an oversized one while it
        // is (the text reader would take the whole of it first).
        std::uint8_t first = 0;
        if (stream.Read(&first, 1) != 1) ThrowStreamReadError();
        if (first != '$') {
            stream.Seek(start, 0);
            ParseXML(stream);
            return;
        }
        KMemoryStream decoded;
        if (DecodeBase64Line(stream, decoded, KCompressionStream::OutsideInputLimit()) < 0)
            throw KException("Could not load a line from stream.", KException::InvalidData);
        decoded.Seek(0, 0);
        Load(decoded);
    } catch (const std::bad_alloc&) {
        Clear();
        ThrowLoadOutOfMemory();
    } catch (...) {
        // No partial tree: the caller keeps its defaults.
        Clear();
        throw;
    }
}

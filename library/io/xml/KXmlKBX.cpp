// The binary form of the trees: writer, reader and the universal loader.
#include "core/errors/KException.h"
#include "core/memory/KBuffer.h"
#include "io/codecs/BinaryText.h"
#include "io/codecs/KTextCodec.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"
#include "io/xml/KBXWriteBuffer.h"
#include "io/xml/KXmlNode.h"
#include "io/xml/KXmlSettings.h"
#include "io/xml/KXmlText.h"

#include <cstring>
#include <memory>

namespace {

constexpr std::uint8_t kMagic[4] = {0x00, 'K', 'B', 'X'};
constexpr std::int64_t kPiece = 65536;

[[noreturn]] void Fail(const char* message) { throw KException(kxml::Literal(message), KException::General); }

std::int64_t PositionOrZero(KStream& stream) {
    try {
        return stream.GetPosition();
    } catch (const KException&) { return 0; }
}

// Reads the typed value at position (tag included) into value.
void ReadValue(const KBuffer& data, std::int64_t& position, KVariant& value) {
    data.CheckRange(position, 1);
    const std::uint8_t tag = data.GetData()[position++];
    const std::uint8_t* p = data.GetData();
    auto fixed = [&](int bytes) {
        data.CheckRange(position, bytes);
        std::uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[position + i];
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
        value.SetText(KString::FromLatin1(
            std::string_view(reinterpret_cast<const char*>(p + position), static_cast<std::size_t>(length))));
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

KString ReadName(const KBuffer& data, std::int64_t& position) {
    const std::int64_t length = data.GetStringLength(position);
    KString name = KString::FromLatin1(
        std::string_view(reinterpret_cast<const char*>(data.GetData() + position), static_cast<std::size_t>(length)));
    position += length + 1;
    return name;
}

}  // namespace

void KXmlNode::WriteKBXNode(KBXWriteBuffer& buffer, std::int32_t depth) const {
    buffer.PutByte('X');
    WriteAnsiText(buffer, name_, true);
    for (const KXmlAttribute* entry = attributes_.First(); entry != nullptr; entry = entry->next) {
        buffer.PutByte('A');
        WriteAnsiText(buffer, entry->name.Text(), true);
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
    KMemoryStream body;
    std::unique_ptr<std::uint8_t[]> piece(new std::uint8_t[kPiece]);
    for (;;) {
        const std::int64_t got = stream.Read(piece.get(), kPiece);
        if (got > 0) body.Write(piece.get(), got);
        if (got < kPiece) break;
    }
    KBuffer data;
    data.Attach(body.GetData(), body.GetSize());
    ParseKBX(data, 0);
}

void KXmlNode::ParseKBX(const KBuffer& data, std::int64_t position) {
    KXmlNode* current = nullptr;
    std::int32_t depth = 0;
    const std::uint8_t* p = data.GetData();
    for (;;) {
        if (position < 0 || position >= data.GetSize()) Fail("Unexpected KBX end.");
        const std::uint8_t command = p[position++];
        switch (command) {
        case 'X': {
            KString name = ReadName(data, position);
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
            KString name = ReadName(data, position);
            if (name.FindChar(u' ') >= 0) name.RemoveWhitespace();
            KXmlAttribute* entry = KXmlAttribute::New(name);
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
    const std::int64_t start = PositionOrZero(stream);
    try {
        KZLIBStream inflater;
        inflater.Attach(&stream, false, 100);
        ReadKBX(inflater);
        inflater.Close();
        return;
    } catch (const KException&) {}
    stream.Seek(start, 0);
    ReadKBX(stream);
}

void KXmlNode::Load(KStream& stream) {
    try {
        const std::int64_t start = PositionOrZero(stream);
        try {
            LoadKBX(stream);
            return;
        } catch (const KException&) {}
        stream.Seek(start, 0);
        try {
            LoadXML(stream);
            return;
        } catch (const KException& textFailure) {
            stream.Seek(start, 0);
            std::uint8_t first;
            if (stream.Read(&first, 1) != 1) ThrowStreamReadError();
            // Bytes in no known form: the text reader's complaint is the
            // most telling one.
            if (first != '$') throw;
        }
        KString line;
        if (!stream.ReadTextLine(line)) throw KException("Could not load a line from stream.", KException::InvalidData);
        KMemoryStream decoded;
        DecodeBinaryText(decoded, line, false);
        decoded.Seek(0, 0);
        Load(decoded);
    } catch (...) {
        // No partial tree: the caller keeps its defaults.
        Clear();
        throw;
    }
}

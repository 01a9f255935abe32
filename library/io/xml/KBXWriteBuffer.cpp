#include "io/xml/KBXWriteBuffer.h"

#include "core/errors/KException.h"
#include "io/codecs/KVariant.h"
#include "io/codecs/Utf8.h"
#include "io/streams/KStream.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>

KBXWriteBuffer::KBXWriteBuffer(KStream& target) : target_(&target) {}

KBXWriteBuffer::~KBXWriteBuffer() {
    try {
        Flush();
    } catch (...) {
        // The caller flushes explicitly to see write errors.
    }
}

void KBXWriteBuffer::Flush() {
    if (fill_ > 0) {
        const std::int32_t n = fill_;
        fill_ = 0;
        target_->Write(buffer_, n);
    }
}

void KBXWriteBuffer::PutBytes(const void* bytes, std::int64_t count) {
    if (count <= 0) return;
    if (count <= kCapacity - fill_) {
        std::memcpy(buffer_ + fill_, bytes, static_cast<std::size_t>(count));
        fill_ += static_cast<std::int32_t>(count);
        return;
    }
    Flush();
    target_->Write(bytes, count);
}

namespace {

void PutLittleEndian(KBXWriteBuffer& writer, std::uint64_t value, int bytes) {
    std::uint8_t out[8];
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    writer.PutBytes(out, bytes);
}

}  // namespace

void WriteAnsiText(KBXWriteBuffer& writer, const KStringBase& text, bool terminate) {
    const std::int32_t length = text.Length();
    if (text.Is8Bit()) {
        writer.PutBytes(text.Chars8(), length + (terminate ? 1 : 0));
        return;
    }
    const std::int32_t total = length + (terminate ? 1 : 0);
    if (total <= 256) {
        // Short names and values: narrowed in place when no character needs
        // its base letter.
        std::uint8_t local[256];
        const char16_t* units = text.Chars16();
        std::int32_t i = 0;
        for (; i < length && units[i] < 256; ++i) local[i] = static_cast<std::uint8_t>(units[i]);
        if (i == length) {
            if (terminate) local[length] = 0;
            writer.PutBytes(local, total);
            return;
        }
    }
    std::string bytes = text.ToLatin1();
    writer.PutBytes(bytes.data(), static_cast<std::int64_t>(bytes.size()) + (terminate ? 1 : 0));
}

void WriteUtf8WithLength(KBXWriteBuffer& writer, const KStringBase& text) {
    const std::int32_t length = text.Length();
    writer.Reserve(4);
    if (text.Is8Bit()) {
        PutLittleEndian(writer, static_cast<std::uint32_t>(length), 4);
        writer.PutBytes(text.Chars8(), length);
        return;
    }
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[static_cast<std::size_t>(length) * 3 + 1]);
    const std::int64_t n = EncodeUtf8(text.Chars16(), length, bytes.get());
    PutLittleEndian(writer, static_cast<std::uint32_t>(n), 4);
    writer.PutBytes(bytes.get(), n);
}

void WriteKBXValue(KBXWriteBuffer& writer, const KVariant& value) {
    const std::uint32_t type = value.GetType();
    switch (type) {
    case KVariant::TypeInt64:
    case KVariant::TypeInt32:
    case KVariant::TypeInt16:
    case KVariant::TypeInt8: {
        const std::int64_t v = value.GetInt64();
        writer.Reserve(9);
        if (v >= -128 && v <= 127) {
            writer.PutByte('1');
            PutLittleEndian(writer, static_cast<std::uint64_t>(v), 1);
        } else if (v >= -32768 && v <= 32767) {
            writer.PutByte('2');
            PutLittleEndian(writer, static_cast<std::uint64_t>(v), 2);
        } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
            writer.PutByte('4');
            PutLittleEndian(writer, static_cast<std::uint64_t>(v), 4);
        } else {
            writer.PutByte('8');
            PutLittleEndian(writer, static_cast<std::uint64_t>(v), 8);
        }
        return;
    }
    case KVariant::TypeFloat: {
        const float f = value.GetFloat();
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        writer.PutByte('f');
        PutLittleEndian(writer, bits, 4);
        return;
    }
    case KVariant::TypeDouble: {
        const double d = value.GetDouble();
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        writer.PutByte('d');
        PutLittleEndian(writer, bits, 8);
        return;
    }
    case KVariant::TypeText: {
        const KString text = value.GetString();
        // 's' ends at its first zero byte: a text holding U+0000 goes as
        // counted 'u', so that its remaining bytes are never read as
        // commands.
        bool narrow = true;
        bool zero = false;
        for (std::int32_t i = 0, n = text.Length(); i < n; ++i) {
            const char16_t ch = text.At(i);
            if (ch > 255) narrow = false;
            if (ch == 0) zero = true;
        }
        if (narrow && !zero) {
            writer.PutByte('s');
            WriteAnsiText(writer, text, true);
        } else {
            writer.PutByte('u');
            if (text.Is8Bit()) {
                const std::u16string wide = text.ToUtf16();
                WriteUtf8WithLength(writer, KString(std::u16string_view(wide)));
            } else {
                WriteUtf8WithLength(writer, text);
            }
        }
        return;
    }
    case KVariant::TypeBinary: {
        const KBuffer* buffer = value.GetBuffer();
        const std::int64_t size = buffer != nullptr ? buffer->GetSize() : 0;
        const bool compressed = value.IsCompressed();
        if (size <= std::numeric_limits<std::int32_t>::max()) {
            writer.PutByte(compressed ? 'z' : 'b');
            PutLittleEndian(writer, static_cast<std::uint64_t>(size), 4);
        } else {
            writer.PutByte(compressed ? 'Z' : 'B');
            PutLittleEndian(writer, static_cast<std::uint64_t>(size), 8);
        }
        if (size > 0) writer.PutBytes(buffer->GetData(), size);
        return;
    }
    default: writer.PutByte('!'); return;
    }
}

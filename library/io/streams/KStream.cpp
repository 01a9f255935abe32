#include "io/streams/KStream.h"

#include "core/errors/KException.h"
#include "io/codecs/Utf8.h"

#include <cstring>
#include <memory>
#include <string>

KStream::~KStream() = default;

KStream* KStream::GetSubstream() {
    throw KException("Service \"return substream\" is not implemented.", KException::NotImplemented);
}

void KStream::Write(const void*, std::int64_t) {
    throw KException("Service \"write to stream\" is not implemented.", KException::NotImplemented);
}

void KStream::WriteZeros(std::int64_t count) {
    static const std::uint8_t kZeros[1024] = {};
    while (count > 0) {
        const std::int64_t piece = count < 1024 ? count : 1024;
        Write(kZeros, piece);
        count -= piece;
    }
}

std::int64_t KStream::Read(void*, std::int64_t) {
    throw KException("Service \"read from stream\" is not implemented.", KException::NotImplemented);
}

int KStream::ReadLine(char* buffer, std::int64_t size) {
    if (size <= 1) {
        if (size == 1) buffer[0] = 0;
        return 1;
    }
    std::int64_t stored = 0;
    while (stored < size - 1) {
        std::uint8_t byte;
        if (Read(&byte, 1) <= 0) {
            buffer[stored] = 0;
            return stored == 0 ? 2 : 0;
        }
        if (byte == 0 || byte == '\n') {
            buffer[stored] = 0;
            return 0;
        }
        if (byte != '\r') buffer[stored++] = static_cast<char>(byte);
    }
    buffer[stored] = 0;
    return 1;
}

void KStream::WriteText(const KString& text) {
    const std::int32_t length = text.Length();
    if (length == 0) return;
    if (text.Is8Bit()) {
        Write(text.Chars8(), length);
        return;
    }
    std::uint8_t local[768];
    std::unique_ptr<std::uint8_t[]> heap;
    std::uint8_t* out = local;
    if (static_cast<std::int64_t>(length) * 3 > static_cast<std::int64_t>(sizeof local)) {
        heap.reset(new std::uint8_t[static_cast<std::size_t>(length) * 3]);
        out = heap.get();
    }
    Write(out, EncodeUtf8(text.Chars16(), length, out));
}

void KStream::WriteLine(const KString& text) {
    WriteText(text);
    static const std::uint8_t kLineEnd[2] = {0x0D, 0x0A};
    Write(kLineEnd, 2);
}

std::int64_t KStream::Seek(std::int64_t offset, int origin) {
    std::int64_t distance;
    switch (origin) {
    case 0: distance = offset - GetPosition(); break;
    case 1: distance = offset; break;
    case 2: distance = offset + GetSize() - GetPosition(); break;
    default: throw KException("Invalid seek origin.", KException::InvalidArgument);
    }
    if (distance < 0)
        throw KException("Service \"backward seek in a stream\" is not implemented.", KException::NotImplemented);
    std::uint8_t scratch[1024];
    while (distance > 0) {
        const std::int64_t piece = distance < 1024 ? distance : 1024;
        const std::int64_t got = Read(scratch, piece);
        if (got < piece) break;
        distance -= piece;
    }
    // The new position where the stream keeps one; a relative skip over a
    // stream without positions reports 0.
    if (origin == 1) {
        try {
            return GetPosition();
        } catch (const KException&) { return 0; }
    }
    return GetPosition();
}

std::int64_t KStream::GetPosition() {
    throw KException("Service \"get stream position\" is not implemented.", KException::NotImplemented);
}

void KStream::Flush() { throw KException("Service \"flush stream\" is not implemented.", KException::NotImplemented); }

bool KStream::IsEndOfStream() {
    throw KException("Service \"end of stream test\" is not implemented.", KException::NotImplemented);
}

void KStream::Truncate() {
    throw KException("Service \"truncate stream\" is not implemented.", KException::NotImplemented);
}

std::int64_t KStream::GetSize() {
    throw KException("Service \"stream size detection\" is not implemented.", KException::NotImplemented);
}

bool KStream::IsOpen() { return true; }

bool KStream::ReadTextLine(KString& target) {
    target = KString();
    std::u16string line;
    char buffer[256];
    int answer;
    do {
        answer = ReadLine(buffer, sizeof buffer);
        for (const char* p = buffer; *p != 0; ++p) line.push_back(static_cast<unsigned char>(*p));
    } while (answer == 1);
    if (answer == 2 && line.empty()) return false;
    if (!line.empty()) target = KString(std::u16string_view(line));
    return true;
}

void KStream::ReadAllText(KString& target, bool rewind) {
    if (rewind) Seek(0, 0);
    std::u16string text;
    std::uint8_t buffer[256];
    for (;;) {
        const std::int64_t got = Read(buffer, sizeof buffer);
        if (got <= 0) break;
        for (std::int64_t i = 0; i < got; ++i) {
            const char16_t ch = buffer[i] == 0 ? u'\n' : buffer[i];
            // Control characters other than TAB and LF are dropped (CR too).
            if (ch >= 32 || ch == u'\t' || ch == u'\n') text.push_back(ch);
        }
    }
    target = KString(std::u16string_view(text));
}

void ThrowStreamReadError() {
    throw KException("Could not read the required data from stream.", KException::InvalidData);
}

void ReadExact(KStream& stream, void* buffer, std::int64_t count) {
    if (count > 0 && stream.Read(buffer, count) != count) ThrowStreamReadError();
}

std::int64_t ClampedSeekTarget(std::int64_t offset, int origin, std::int64_t position, std::int64_t size) {
    std::int64_t base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = position; break;
    case 2: base = size; break;
    default: throw KException("Invalid seek origin.", KException::InvalidArgument);
    }
    if (offset < 0) return offset < -base ? 0 : base + offset;
    return offset > size - base ? size : base + offset;
}

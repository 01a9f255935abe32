#include "io/streams/KConsoleStream.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "io/codecs/Utf8.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/LastError.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void ThrowSeekError(const KString& name, int error) {
    std::string text;
    platform::GetErrorText(error, text);
    KStringFormatter message(KString("Error performing seek \"{0}\", error \"{1}\"."));
    message.AddString(name);
    message.AddString(KString::FromLatin1(text));
    throw KException(message, KException::InvalidData);
}

}  // namespace

KConsoleStream::KConsoleStream() { fileName_ = KString("console"); }

void KConsoleStream::Write(const void* bytes, std::int64_t count) {
    if (count > 0) platform::ConsoleWrite(bytes, static_cast<std::size_t>(count));
}

std::int64_t KConsoleStream::Read(void* buffer, std::int64_t count) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    std::int64_t got = 0;
    while (got < count) {
        const int c = platform::ConsoleReadByte();
        if (c < 0) break;
        p[got++] = static_cast<std::uint8_t>(c);
    }
    return got;
}

int KConsoleStream::ReadLine(char* buffer, std::int64_t size) {
    if (size < 1) return 1;
    const int room = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
    if (!platform::ConsoleReadLine(buffer, room)) {
        buffer[0] = 0;
        return 2;
    }
    if (char* cr = std::strrchr(buffer, '\r')) *cr = 0;
    if (char* lf = std::strrchr(buffer, '\n')) *lf = 0;
    return 0;
}

void KConsoleStream::WriteText(const KString& text) {
    const std::int32_t length = text.Length();
    std::vector<char16_t> units(static_cast<std::size_t>(length));
    for (std::int32_t i = 0; i < length; ++i) units[static_cast<std::size_t>(i)] = text.At(i);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length) * 3 + 1);
    const std::int64_t n = EncodeUtf8(units.data(), length, bytes.data());
    platform::ConsoleWrite(bytes.data(), static_cast<std::size_t>(n));
}

void KConsoleStream::WriteLine(const KString& text) {
    WriteText(text);
    platform::ConsoleWrite("\n", 1);
}

std::int64_t KConsoleStream::Seek(std::int64_t offset, int origin) {
    if (origin < 0 || origin > 2) throw KException("Invalid seek origin.", KException::InvalidArgument);
    const int error = platform::ConsoleInputSeek(offset, origin);
    if (error != 0) ThrowSeekError(fileName_, error);
    return 0;
}

std::int64_t KConsoleStream::GetPosition() { return platform::ConsoleInputTell(); }

void KConsoleStream::Flush() { platform::ConsoleFlush(); }

bool KConsoleStream::IsEndOfStream() { return platform::ConsoleInputAtEnd(); }

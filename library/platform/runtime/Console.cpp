#include "platform/runtime/Console.h"

#include <cerrno>
#include <cstdio>

namespace platform {

void ConsoleWrite(const void* bytes, std::size_t count) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) std::fputc(p[i], stdout);
}

int ConsoleReadByte() {
    const int c = std::fgetc(stdin);
    return c == EOF ? -1 : c;
}

bool ConsoleReadLine(char* buffer, int size) {
    if (size < 1) return false;
    return std::fgets(buffer, size, stdin) != nullptr;
}

int ConsoleFlush() { return std::fflush(stdout) == 0 ? 0 : errno; }

std::int64_t ConsoleInputTell() { return static_cast<std::int64_t>(ftello(stdin)); }

int ConsoleInputSeek(std::int64_t offset, int origin) {
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    return fseeko(stdin, static_cast<off_t>(offset), whence) == 0 ? 0 : errno;
}

bool ConsoleInputAtEnd() { return std::feof(stdin) != 0; }

}  // namespace platform

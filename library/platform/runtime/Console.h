#pragma once
// The process's standard input and output as the console stream uses them.
#include <cstddef>
#include <cstdint>

namespace platform {

// Puts bytes on standard output one by one.
void ConsoleWrite(const void* bytes, std::size_t count);
// The next byte of standard input, or -1 when input has ended.
int ConsoleReadByte();
// One line of standard input (at most size - 1 bytes, terminated); false
// when there was no input.
bool ConsoleReadLine(char* buffer, int size);
// Flushes standard output; 0 on success, else the error number.
int ConsoleFlush();
// Position of standard input, -1 when it cannot tell (a pipe or terminal).
std::int64_t ConsoleInputTell();
// Seeks standard input (origin 0 start, 1 current, 2 end); 0 on success,
// else the error number.
int ConsoleInputSeek(std::int64_t offset, int origin);
// True once reading standard input met its end.
bool ConsoleInputAtEnd();

}  // namespace platform

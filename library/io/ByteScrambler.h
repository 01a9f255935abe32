#pragma once
// The framework's byte scrambler, in plain C++ until the kernel table carries
// it. Each byte is XORed with a rolling 8-bit key; the key advances by adding
// one constant and XORing another, so the key sequence depends only on the
// starting state and the byte count. Running it twice from the same state
// restores the bytes, and a buffer split into several calls that pass the
// state on scrambles exactly as one call does.
#include <cstdint>

namespace plainkernels {

inline constexpr std::uint8_t kByteScramblerAdd = 0x3B;
inline constexpr std::uint8_t kByteScramblerXor = 0xA5;

inline void ByteScrambler(std::uint8_t* bytes, std::int32_t count, std::uint8_t* state)
{
    if (count <= 0)
        return;
    std::uint8_t key = *state;
    for (std::int32_t i = 0; i < count; ++i) {
        bytes[i] ^= key;
        key = static_cast<std::uint8_t>(static_cast<std::uint8_t>(key + kByteScramblerAdd) ^ kByteScramblerXor);
    }
    *state = key;
}

} // namespace plainkernels

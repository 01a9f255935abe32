#pragma once
// The host's chunk record: a 32-bit size, the host's header and the data from
// byte 56. Before a fetch the host puts the room it allocated for the data
// into the size; the fetch replaces it with the size written.
#include <cstddef>
#include <cstdint>

struct AAX_SPlugInChunk {
    int32_t fSize;
    int32_t fVersion;
    uint32_t fManID;
    uint32_t fProdID;
    uint32_t fPlugID;
    uint32_t fChunkID;
    char fName[32];
    char fData[1];
};

inline constexpr std::size_t kAaxChunkHeaderSize = 56;
static_assert(offsetof(AAX_SPlugInChunk, fData) == kAaxChunkHeaderSize, "the data follows the host's header");

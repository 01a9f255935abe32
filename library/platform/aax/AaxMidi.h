#pragma once
// MIDI as the stand-in AAX library carries it: 16-byte packets (sample
// offset, length, four message bytes, immediate flag), the buffer a MIDI
// input node hands out (a count and, 8 bytes further, the packets) and the
// node object of a context field.
#include "platform/aax/AaxResult.h"

#include <cstddef>
#include <cstdint>

struct AAX_CMidiPacket {
    uint32_t mTimestamp;
    uint32_t mLength;
    uint8_t mData[4];
    uint32_t mIsImmediate;
};
static_assert(sizeof(AAX_CMidiPacket) == 16, "host packet layout");

struct AAX_CMidiStream {
    uint32_t mBufferSize;
    AAX_CMidiPacket* mBuffer;
};
static_assert(offsetof(AAX_CMidiStream, mBuffer) == 8, "host stream layout");

class AAX_IMIDINode {
public:
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;

protected:
    ~AAX_IMIDINode() = default;
};

#pragma once
// A write-only stream that feeds every byte written into a cryptographic
// hash. Construct, Write, Finish, WriteDigest; Reset starts a new hash.
#include "io/streams/KStream.h"

#include <cstdint>

class KHashStream : public KStream {
public:
    ~KHashStream() override;

    // Block-based hashing: bytes collect in the block buffer, each full block
    // goes to ProcessBlock. Throws when no block size was set.
    void Write(const void* bytes, std::int64_t count) override;
    bool IsOpen() override { return true; }

    virtual void Reset();
    // Completes the hash; the state then holds the digest.
    virtual void Finish();
    virtual void WriteDigest(KStream& target) = 0;
    virtual std::int64_t GetDigestSize() = 0;
    virtual void ProcessBlock(const std::uint8_t* block);

protected:
    KHashStream() = default;
    // Sets the block size and allocates the block buffer once.
    void SetBlockSize(std::int64_t blockSize);

    std::int64_t blockSize_ = 0;
    std::int64_t filled_ = 0;
    std::uint8_t* block_ = nullptr;

private:
    KHashStream(const KHashStream&) = delete;
    KHashStream& operator=(const KHashStream&) = delete;
};

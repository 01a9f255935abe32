#pragma once
// MD5 (RFC 1321) as a hash stream; 16-byte digest.
#include "io/streams/KHashStream.h"

class KMd5Stream final : public KHashStream {
public:
    KMd5Stream();

    void Write(const void* bytes, std::int64_t count) override;
    void Reset() override;
    void Finish() override;
    void WriteDigest(KStream& target) override;
    std::int64_t GetDigestSize() override { return 16; }

    // The 16 digest bytes after Finish.
    void GetDigest(std::uint8_t digest[16]) const;

private:
    void Transform(const std::uint8_t* block);

    std::uint32_t bitsLow_ = 0;
    std::uint32_t bitsHigh_ = 0;
    std::uint8_t input_[64] = {};
    std::uint32_t state_[4] = {};
};

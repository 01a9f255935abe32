#pragma once
// RIPEMD-160 as a hash stream; 20-byte digest, 64-byte blocks.
#include "io/streams/KHashStream.h"

class KRipemd160Stream final : public KHashStream {
public:
    KRipemd160Stream();

    void Reset() override;
    void Finish() override;
    void WriteDigest(KStream& target) override;
    std::int64_t GetDigestSize() override { return 20; }
    void ProcessBlock(const std::uint8_t* block) override;

    // The 20 digest bytes after Finish.
    void GetDigest(std::uint8_t digest[20]) const;

private:
    void Compress(const std::uint32_t* words);

    std::uint32_t h_[5] = {};
    std::uint32_t bytesLow_ = 0;
    std::uint32_t bytesHigh_ = 0;
};

#include "io/streams/KHashStream.h"

#include "core/errors/KException.h"

#include <cstdlib>
#include <cstring>

KHashStream::~KHashStream() { std::free(block_); }

void KHashStream::SetBlockSize(std::int64_t blockSize) {
    std::free(block_);
    block_ = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(blockSize)));
    if (block_ == nullptr) throw std::bad_alloc();
    blockSize_ = blockSize;
    filled_ = 0;
}

void KHashStream::Write(const void* bytes, std::int64_t count) {
    if (blockSize_ <= 0) throw KException("Cryptographic hash stream has not been initialized.", KException::General);
    if (count <= 0) return;
    const std::uint8_t* p = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        std::int64_t take = blockSize_ - filled_;
        if (take > count) take = count;
        std::memcpy(block_ + filled_, p, static_cast<std::size_t>(take));
        filled_ += take;
        p += take;
        count -= take;
        if (filled_ == blockSize_) {
            ProcessBlock(block_);
            filled_ = 0;
        }
    }
}

void KHashStream::Reset() { filled_ = 0; }

void KHashStream::Finish() {
    if (filled_ > 0) {
        std::memset(block_ + filled_, 0, static_cast<std::size_t>(blockSize_ - filled_));
        ProcessBlock(block_);
        filled_ = 0;
    }
}

void KHashStream::ProcessBlock(const std::uint8_t*) {}

#include "io/streams/KZLIBStream.h"

#include "core/errors/KException.h"
#include "dsp/simd/vector/SampleKernels.h"

#include <zlib.h>

#include <cstdlib>
#include <new>

int KZLIBStream::LevelFromQuality(int quality) {
    int level = (quality - 1) / 10;
    return level < 0 ? 0 : level > 9 ? 9 : level;
}

KZLIBStream::~KZLIBStream() {
    EndState();
    if (ownsStream_) delete stream_;
    stream_ = nullptr;
}

void KZLIBStream::EndState() noexcept {
    if (state_ != nullptr) {
        if (compress_)
            deflateEnd(state_);
        else
            inflateEnd(state_);
        std::free(state_);
        state_ = nullptr;
    }
}

void KZLIBStream::Close() {
    if (stream_ == nullptr) return;
    if (compress_ && state_ != nullptr)
        throw KException("ZLIB stream has not been terminated.", KException::InvalidData);
    EndState();
    if (ownsStream_) delete stream_;
    stream_ = nullptr;
}

void KZLIBStream::Attach(KStream* stream, bool compress, int quality) {
    Close();
    compress_ = compress ? 1 : 0;
    stream_ = stream;
    total_ = 0;
    end_ = 0;
    scramblerState_ = kScramblerInitialState;
    if (stream == nullptr) return;
    state_ = static_cast<z_stream*>(std::calloc(1, sizeof(z_stream)));
    if (state_ == nullptr) throw std::bad_alloc();
    const int result = compress ? deflateInit(state_, LevelFromQuality(quality)) : inflateInit(state_);
    if (result != Z_OK) {
        std::free(state_);
        state_ = nullptr;
        stream_ = nullptr;
        if (compress) throw KException("Could not initialize deflating.", KException::OpenFailed);
        throw KException("Could not initialize inflating.", KException::OpenFailed);
    }
}

void KZLIBStream::WriteOutput(std::int64_t count) {
    if (count <= 0) return;
    if (scramble_) SimdKernels::ByteScrambler(output_, static_cast<std::int32_t>(count), &scramblerState_);
    stream_->Write(output_, count);
}

void KZLIBStream::Write(const void* bytes, std::int64_t count) {
    if (count <= 0) return;
    if (state_ == nullptr || !compress_)
        throw KException("ZLIB stream has not been initialized.", KException::NotInitialized);
    const std::uint8_t* p = static_cast<const std::uint8_t*>(bytes);
    std::int64_t left = count;
    // zlib counts in 32 bits: feed very large writes in slices.
    while (left > 0) {
        const uInt slice = left > 0x40000000 ? 0x40000000u : static_cast<uInt>(left);
        state_->next_in = const_cast<Bytef*>(p);
        state_->avail_in = slice;
        do {
            state_->next_out = output_;
            state_->avail_out = sizeof output_;
            deflate(state_, Z_NO_FLUSH);
            WriteOutput(static_cast<std::int64_t>(sizeof output_ - state_->avail_out));
        } while (state_->avail_out == 0);
        p += slice;
        left -= slice;
    }
    total_ += count;
}

void KZLIBStream::Finish() {
    if (state_ == nullptr || !compress_)
        throw KException("ZLIB stream has not been initialized.", KException::NotInitialized);
    state_->next_in = nullptr;
    state_->avail_in = 0;
    do {
        state_->next_out = output_;
        state_->avail_out = sizeof output_;
        deflate(state_, Z_FINISH);
        WriteOutput(static_cast<std::int64_t>(sizeof output_ - state_->avail_out));
    } while (state_->avail_out == 0);
    EndState();
}

std::int64_t KZLIBStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0 || end_) return 0;
    if (state_ == nullptr || compress_)
        throw KException("ZLIB stream has not been initialized.", KException::NotInitialized);
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t delivered = 0;
    while (delivered < count) {
        const std::int64_t want = count - delivered;
        const uInt slice = want > 0x40000000 ? 0x40000000u : static_cast<uInt>(want);
        state_->next_out = out + delivered;
        state_->avail_out = slice;
        for (;;) {
            if (state_->avail_in == 0) {
                const std::int64_t got = stream_->Read(input_, sizeof input_);
                if (got <= 0) throw KException("Source compressed stream has invalid content.", KException::General);
                if (scramble_) SimdKernels::ByteScrambler(input_, static_cast<std::int32_t>(got), &scramblerState_);
                state_->next_in = input_;
                state_->avail_in = static_cast<uInt>(got);
            }
            const int result = inflate(state_, Z_SYNC_FLUSH);
            if (result == Z_STREAM_END) {
                delivered += slice - state_->avail_out;
                total_ += delivered;
                end_ = 1;
                return delivered;
            }
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
                throw KException("Source compressed stream has invalid content.", KException::InvalidData);
            if (state_->avail_out == 0) break;
        }
        delivered += slice;
    }
    total_ += delivered;
    return delivered;
}

void KZLIBStream::Flush() {
    if (stream_ != nullptr) stream_->Flush();
}

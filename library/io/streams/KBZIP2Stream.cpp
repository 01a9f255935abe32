#include "io/streams/KBZIP2Stream.h"

#include "core/errors/KException.h"

#include <bzlib.h>

#include <cstdlib>
#include <new>

namespace {

inline bz_stream* State(void* state) { return static_cast<bz_stream*>(state); }

}  // namespace

int KBZIP2Stream::BlockSizeFromQuality(int quality) {
    int blocks = (quality - 1) / 10;
    return blocks < 1 ? 1 : blocks > 9 ? 9 : blocks;
}

KBZIP2Stream::~KBZIP2Stream() {
    EndState();
    stream_ = nullptr;
}

void KBZIP2Stream::EndState() noexcept {
    if (state_ != nullptr) {
        if (compress_)
            BZ2_bzCompressEnd(State(state_));
        else
            BZ2_bzDecompressEnd(State(state_));
        std::free(state_);
        state_ = nullptr;
    }
}

void KBZIP2Stream::Close() {
    if (stream_ == nullptr) return;
    if (compress_ && state_ != nullptr)
        throw KException("BZIP2 stream has not been terminated.", KException::InvalidData);
    EndState();
    stream_ = nullptr;
}

void KBZIP2Stream::Attach(KStream* stream, bool compress, int quality) {
    Close();
    compress_ = compress ? 1 : 0;
    stream_ = stream;
    total_ = 0;
    end_ = 0;
    if (stream == nullptr) return;
    state_ = std::calloc(1, sizeof(bz_stream));
    if (state_ == nullptr) throw std::bad_alloc();
    const int result = compress ? BZ2_bzCompressInit(State(state_), BlockSizeFromQuality(quality), 0, 30)
                                : BZ2_bzDecompressInit(State(state_), 0, 0);
    if (result != BZ_OK) {
        std::free(state_);
        state_ = nullptr;
        stream_ = nullptr;
        if (compress) throw KException("Could not initialize deflating.", KException::OpenFailed);
        throw KException("Could not initialize inflating.", KException::OpenFailed);
    }
}

void KBZIP2Stream::Write(const void* bytes, std::int64_t count) {
    if (count <= 0) return;
    if (state_ == nullptr || !compress_)
        throw KException("BZIP2 stream has not been initialized.", KException::NotInitialized);
    const char* p = static_cast<const char*>(bytes);
    std::int64_t left = count;
    while (left > 0) {
        const unsigned slice = left > 0x40000000 ? 0x40000000u : static_cast<unsigned>(left);
        State(state_)->next_in = const_cast<char*>(p);
        State(state_)->avail_in = slice;
        while (State(state_)->avail_in > 0) {
            State(state_)->next_out = reinterpret_cast<char*>(output_);
            State(state_)->avail_out = sizeof output_;
            if (BZ2_bzCompress(State(state_), BZ_RUN) < 0)
                throw KException("Data could not be compressed.", KException::InvalidData);
            const std::int64_t produced = static_cast<std::int64_t>(sizeof output_ - State(state_)->avail_out);
            if (produced > 0) stream_->Write(output_, produced);
        }
        p += slice;
        left -= slice;
    }
    total_ += count;
}

void KBZIP2Stream::Finish() {
    if (state_ == nullptr || !compress_)
        throw KException("BZIP2 stream has not been initialized.", KException::NotInitialized);
    State(state_)->next_in = nullptr;
    State(state_)->avail_in = 0;
    for (;;) {
        State(state_)->next_out = reinterpret_cast<char*>(output_);
        State(state_)->avail_out = sizeof output_;
        const int result = BZ2_bzCompress(State(state_), BZ_FINISH);
        if (result < 0) throw KException("Data could not be compressed.", KException::General);
        const std::int64_t produced = static_cast<std::int64_t>(sizeof output_ - State(state_)->avail_out);
        if (produced > 0) stream_->Write(output_, produced);
        if (result == BZ_STREAM_END || State(state_)->avail_out > 0) break;
    }
    EndState();
}

std::int64_t KBZIP2Stream::Read(void* buffer, std::int64_t count) {
    if (count <= 0 || end_) return 0;
    if (state_ == nullptr || compress_)
        throw KException("BZIP2 stream has not been initialized.", KException::NotInitialized);
    char* out = static_cast<char*>(buffer);
    std::int64_t delivered = 0;
    while (delivered < count) {
        const std::int64_t want = count - delivered;
        const unsigned slice = want > 0x40000000 ? 0x40000000u : static_cast<unsigned>(want);
        State(state_)->next_out = out + delivered;
        State(state_)->avail_out = slice;
        for (;;) {
            if (State(state_)->avail_in == 0) {
                const std::int64_t got = stream_->Read(input_, sizeof input_);
                if (got <= 0) throw KException("Source compressed stream has invalid content.", KException::General);
                State(state_)->next_in = reinterpret_cast<char*>(input_);
                State(state_)->avail_in = static_cast<unsigned>(got);
            }
            const int result = BZ2_bzDecompress(State(state_));
            if (result == BZ_STREAM_END) {
                delivered += slice - State(state_)->avail_out;
                total_ += delivered;
                end_ = 1;
                return delivered;
            }
            if (result < 0) throw KException("Source compressed stream has invalid content.", KException::InvalidData);
            if (State(state_)->avail_out == 0) break;
        }
        delivered += slice;
    }
    total_ += delivered;
    return delivered;
}

void KBZIP2Stream::Flush() {
    if (stream_ != nullptr) stream_->Flush();
}

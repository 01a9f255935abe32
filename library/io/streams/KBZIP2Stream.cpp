#include "io/streams/KBZIP2Stream.h"

#include "core/errors/KException.h"

#include <bzlib.h>

#include <cstdlib>
#include <new>

namespace {

inline bz_stream* State(void* state)
{
    return static_cast<bz_stream*>(state);
}

} // namespace

int KBZIP2Stream::BlockSizeFromQuality(int quality)
{
    int blocks = (quality - 1) / 10;
    return blocks < 1 ? 1 : blocks > 9 ? 9 : blocks;
}

KBZIP2Stream::~KBZIP2Stream()
{
    EndState();
    m_stream = nullptr;
}

void KBZIP2Stream::EndState() noexcept
{
    if (m_state != nullptr) {
        if (m_compress)
            BZ2_bzCompressEnd(State(m_state));
        else
            BZ2_bzDecompressEnd(State(m_state));
        std::free(m_state);
        m_state = nullptr;
    }
}

void KBZIP2Stream::Close()
{
    if (m_stream == nullptr)
        return;
    if (m_compress && m_state != nullptr)
        throw KException("BZIP2 stream has not been terminated.", 256);
    EndState();
    m_stream = nullptr;
}

void KBZIP2Stream::Attach(KStream* stream, bool compress, int quality)
{
    Close();
    m_compress = compress ? 1 : 0;
    m_stream = stream;
    m_total = 0;
    m_end = 0;
    if (stream == nullptr)
        return;
    m_state = std::calloc(1, sizeof(bz_stream));
    if (m_state == nullptr)
        throw std::bad_alloc();
    const int result = compress ? BZ2_bzCompressInit(State(m_state), BlockSizeFromQuality(quality), 0, 30)
                                : BZ2_bzDecompressInit(State(m_state), 0, 0);
    if (result != BZ_OK) {
        std::free(m_state);
        m_state = nullptr;
        m_stream = nullptr;
        if (compress)
            throw KException("Could not initialize deflating.", 257);
        throw KException("Could not initialize inflating.", 257);
    }
}

void KBZIP2Stream::Write(const void* bytes, std::int64_t count)
{
    if (count <= 0)
        return;
    if (m_state == nullptr || !m_compress)
        throw KException("BZIP2 stream has not been initialized.", 258);
    const char* p = static_cast<const char*>(bytes);
    std::int64_t left = count;
    while (left > 0) {
        const unsigned slice = left > 0x40000000 ? 0x40000000u : static_cast<unsigned>(left);
        State(m_state)->next_in = const_cast<char*>(p);
        State(m_state)->avail_in = slice;
        while (State(m_state)->avail_in > 0) {
            State(m_state)->next_out = reinterpret_cast<char*>(m_output);
            State(m_state)->avail_out = sizeof m_output;
            if (BZ2_bzCompress(State(m_state), BZ_RUN) < 0)
                throw KException("Data could not be compressed.", 256);
            const std::int64_t produced = static_cast<std::int64_t>(sizeof m_output - State(m_state)->avail_out);
            if (produced > 0)
                m_stream->Write(m_output, produced);
        }
        p += slice;
        left -= slice;
    }
    m_total += count;
}

void KBZIP2Stream::Finish()
{
    if (m_state == nullptr || !m_compress)
        throw KException("BZIP2 stream has not been initialized.", 258);
    State(m_state)->next_in = nullptr;
    State(m_state)->avail_in = 0;
    for (;;) {
        State(m_state)->next_out = reinterpret_cast<char*>(m_output);
        State(m_state)->avail_out = sizeof m_output;
        const int result = BZ2_bzCompress(State(m_state), BZ_FINISH);
        if (result < 0)
            throw KException("Data could not be compressed.", 0);
        const std::int64_t produced = static_cast<std::int64_t>(sizeof m_output - State(m_state)->avail_out);
        if (produced > 0)
            m_stream->Write(m_output, produced);
        if (result == BZ_STREAM_END || State(m_state)->avail_out > 0)
            break;
    }
    EndState();
}

std::int64_t KBZIP2Stream::Read(void* buffer, std::int64_t count)
{
    if (count <= 0 || m_end)
        return 0;
    if (m_state == nullptr || m_compress)
        throw KException("BZIP2 stream has not been initialized.", 258);
    char* out = static_cast<char*>(buffer);
    std::int64_t delivered = 0;
    while (delivered < count) {
        const std::int64_t want = count - delivered;
        const unsigned slice = want > 0x40000000 ? 0x40000000u : static_cast<unsigned>(want);
        State(m_state)->next_out = out + delivered;
        State(m_state)->avail_out = slice;
        for (;;) {
            if (State(m_state)->avail_in == 0) {
                const std::int64_t got = m_stream->Read(m_input, sizeof m_input);
                if (got <= 0)
                    throw KException("Source compressed stream has invalid content.", 0);
                State(m_state)->next_in = reinterpret_cast<char*>(m_input);
                State(m_state)->avail_in = static_cast<unsigned>(got);
            }
            const int result = BZ2_bzDecompress(State(m_state));
            if (result == BZ_STREAM_END) {
                delivered += slice - State(m_state)->avail_out;
                m_total += delivered;
                m_end = 1;
                return delivered;
            }
            if (result < 0)
                throw KException("Source compressed stream has invalid content.", 256);
            if (State(m_state)->avail_out == 0)
                break;
        }
        delivered += slice;
    }
    m_total += delivered;
    return delivered;
}

void KBZIP2Stream::Flush()
{
    if (m_stream != nullptr)
        m_stream->Flush();
}

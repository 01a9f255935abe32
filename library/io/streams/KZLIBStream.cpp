#include "io/streams/KZLIBStream.h"

#include "core/errors/KException.h"
#include "dsp/simd/vector/SampleKernels.h"

#include <zlib.h>

#include <cstdlib>
#include <new>

int KZLIBStream::LevelFromQuality(int quality)
{
    int level = (quality - 1) / 10;
    return level < 0 ? 0 : level > 9 ? 9 : level;
}

KZLIBStream::~KZLIBStream()
{
    EndState();
    if (m_ownsStream)
        delete m_stream;
    m_stream = nullptr;
}

void KZLIBStream::EndState() noexcept
{
    if (m_state != nullptr) {
        if (m_compress)
            deflateEnd(m_state);
        else
            inflateEnd(m_state);
        std::free(m_state);
        m_state = nullptr;
    }
}

void KZLIBStream::Close()
{
    if (m_stream == nullptr)
        return;
    if (m_compress && m_state != nullptr)
        throw KException("ZLIB stream has not been terminated.", 256);
    EndState();
    if (m_ownsStream)
        delete m_stream;
    m_stream = nullptr;
}

void KZLIBStream::Attach(KStream* stream, bool compress, int quality)
{
    Close();
    m_compress = compress ? 1 : 0;
    m_stream = stream;
    m_total = 0;
    m_end = 0;
    m_scramblerState = kScramblerInitialState;
    if (stream == nullptr)
        return;
    m_state = static_cast<z_stream*>(std::calloc(1, sizeof(z_stream)));
    if (m_state == nullptr)
        throw std::bad_alloc();
    const int result = compress ? deflateInit(m_state, LevelFromQuality(quality)) : inflateInit(m_state);
    if (result != Z_OK) {
        std::free(m_state);
        m_state = nullptr;
        m_stream = nullptr;
        if (compress)
            throw KException("Could not initialize deflating.", 257);
        throw KException("Could not initialize inflating.", 257);
    }
}

void KZLIBStream::WriteOutput(std::int64_t count)
{
    if (count <= 0)
        return;
    if (m_scramble)
        SimdKernels::ByteScrambler(m_output, static_cast<std::int32_t>(count), &m_scramblerState);
    m_stream->Write(m_output, count);
}

void KZLIBStream::Write(const void* bytes, std::int64_t count)
{
    if (count <= 0)
        return;
    if (m_state == nullptr || !m_compress)
        throw KException("ZLIB stream has not been initialized.", 258);
    const std::uint8_t* p = static_cast<const std::uint8_t*>(bytes);
    std::int64_t left = count;
    // zlib counts in 32 bits: feed very large writes in slices.
    while (left > 0) {
        const uInt slice = left > 0x40000000 ? 0x40000000u : static_cast<uInt>(left);
        m_state->next_in = const_cast<Bytef*>(p);
        m_state->avail_in = slice;
        do {
            m_state->next_out = m_output;
            m_state->avail_out = sizeof m_output;
            deflate(m_state, Z_NO_FLUSH);
            WriteOutput(static_cast<std::int64_t>(sizeof m_output - m_state->avail_out));
        } while (m_state->avail_out == 0);
        p += slice;
        left -= slice;
    }
    m_total += count;
}

void KZLIBStream::Finish()
{
    if (m_state == nullptr || !m_compress)
        throw KException("ZLIB stream has not been initialized.", 258);
    m_state->next_in = nullptr;
    m_state->avail_in = 0;
    do {
        m_state->next_out = m_output;
        m_state->avail_out = sizeof m_output;
        deflate(m_state, Z_FINISH);
        WriteOutput(static_cast<std::int64_t>(sizeof m_output - m_state->avail_out));
    } while (m_state->avail_out == 0);
    EndState();
}

std::int64_t KZLIBStream::Read(void* buffer, std::int64_t count)
{
    if (count <= 0 || m_end)
        return 0;
    if (m_state == nullptr || m_compress)
        throw KException("ZLIB stream has not been initialized.", 258);
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t delivered = 0;
    while (delivered < count) {
        const std::int64_t want = count - delivered;
        const uInt slice = want > 0x40000000 ? 0x40000000u : static_cast<uInt>(want);
        m_state->next_out = out + delivered;
        m_state->avail_out = slice;
        for (;;) {
            if (m_state->avail_in == 0) {
                const std::int64_t got = m_stream->Read(m_input, sizeof m_input);
                if (got <= 0)
                    throw KException("Source compressed stream has invalid content.", 0);
                if (m_scramble)
                    SimdKernels::ByteScrambler(m_input, static_cast<std::int32_t>(got), &m_scramblerState);
                m_state->next_in = m_input;
                m_state->avail_in = static_cast<uInt>(got);
            }
            const int result = inflate(m_state, Z_SYNC_FLUSH);
            if (result == Z_STREAM_END) {
                delivered += slice - m_state->avail_out;
                m_total += delivered;
                m_end = 1;
                return delivered;
            }
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
                throw KException("Source compressed stream has invalid content.", 256);
            if (m_state->avail_out == 0)
                break;
        }
        delivered += slice;
    }
    m_total += delivered;
    return delivered;
}

void KZLIBStream::Flush()
{
    if (m_stream != nullptr)
        m_stream->Flush();
}

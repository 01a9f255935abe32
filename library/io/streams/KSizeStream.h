#pragma once
// A window of a fixed size onto a source stream, starting at the source's
// position when attached.
#include "io/streams/KStream.h"

class KSizeStream : public KStream {
public:
    KSizeStream() = default;
    ~KSizeStream() override;
    KSizeStream(const KSizeStream&) = delete;
    KSizeStream& operator=(const KSizeStream&) = delete;

    void Attach(KStream* source, std::int64_t size, bool seekable, bool owns);
    // Deletes an owned source, else forgets it.
    void Release();

    KStream* GetSubstream() override { return m_source; }
    // Writes what fits in the window; more throws (what fitted stays written).
    void Write(const void* bytes, std::int64_t count) override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override { return m_position; }
    void Flush() override;
    bool IsEndOfStream() override { return m_position == m_size; }
    std::int64_t GetSize() override { return m_size; }
    bool IsOpen() override { return m_source != nullptr; }

private:
    KStream* m_source = nullptr;
    std::uint8_t m_owns = 0;
    std::uint8_t m_seekable = 0;
    std::int64_t m_base = 0;
    std::int64_t m_position = 0;
    std::int64_t m_size = 0;
};

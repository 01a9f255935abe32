#pragma once
// A window of a fixed size onto a source stream, starting at the source's
// position when attached.
#include "io/streams/KStream.h"

#include <memory>

class KSizeStream : public KStream {
public:
    KSizeStream() = default;
    ~KSizeStream() override;
    KSizeStream(const KSizeStream&) = delete;
    KSizeStream& operator=(const KSizeStream&) = delete;

    // A borrowed source: the caller keeps it alive while attached.
    void Attach(KStream* source, std::int64_t size, bool seekable);
    // An owned source, destroyed on release.
    void Attach(std::unique_ptr<KStream> source, std::int64_t size, bool seekable);
    // Destroys an owned source, else forgets it.
    void Release();

    KStream* GetSubstream() override { return source_; }
    // Writes what fits in the window; more throws (what fitted stays written).
    void Write(const void* bytes, std::int64_t count) override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override { return position_; }
    void Flush() override;
    bool IsEndOfStream() override { return position_ == size_; }
    std::int64_t GetSize() override { return size_; }
    bool IsOpen() override { return source_ != nullptr; }

private:
    KStream* source_ = nullptr;
    std::unique_ptr<KStream> owned_;
    bool seekable_ = false;
    std::int64_t base_ = 0;
    std::int64_t position_ = 0;
    std::int64_t size_ = 0;
};

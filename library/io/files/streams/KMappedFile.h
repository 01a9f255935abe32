#pragma once
// A read-only stream over a whole file mapped into memory: large files are
// read in place, without a copy. The bytes (GetData) stay valid, also for
// memory streams attached to them, only while the file stays open.
#include "core/text/strings/KString.h"
#include "io/streams/KStream.h"

#include <cstdint>

class KMappedFile : public KStream {
public:
    KMappedFile() = default;
    ~KMappedFile() override;
    KMappedFile(const KMappedFile&) = delete;
    KMappedFile& operator=(const KMappedFile&) = delete;

    // Maps the whole file (closing what was open); the position is kept.
    // Throws (code 0) "Could not open file {0} for mapping. Error: {1}",
    // "Could not retrieve size of file {0} for mapping. Error: {1}" or
    // "Could not create file mapping for {0}. Error: {1}" (an empty file).
    void Open(const KString& path);
    // Unmaps and closes; the name is emptied, size and position stay.
    void Close() noexcept;

    // By the rules of the memory stream: a negative count throws, a seek is
    // clamped to 0..size, an origin other than 0-2 throws with code 2.
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override { return position_; }
    bool IsEndOfStream() override { return position_ >= size_; }
    std::int64_t GetSize() override { return size_; }
    bool IsOpen() override { return view_ != nullptr; }

    const std::uint8_t* GetData() const { return static_cast<const std::uint8_t*>(view_); }
    const KString& GetName() const { return name_; }

private:
    KString name_;
    int file_ = -1;
    const void* view_ = nullptr;
    std::int64_t mappedSize_ = 0;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

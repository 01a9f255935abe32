#pragma once
// The stream over a file of the C library: every file the framework reads or
// writes goes through it.
//
// Open flags are bits: 1 read, 2 write, 4 create. The framework passes
//   1  read an existing regular file (through the checked open, without a
//      cap: a FIFO, device or folder is refused at once, code 257),
//   6  create or replace: the bytes go to a new file beside the target, which
//      replaces the target only when the stream is closed normally (Close, or
//      the destructor outside of an exception). A write that fails or throws
//      half-way, or a crash, leaves the old file as it was. A symbolic link
//      at the target is replaced by the new file, never written through.
// 2 (or 3) opens an existing file for reading and writing in place.
//
//   KFileStream in(path, 1);  in.Read(...);
//   { KFileStream out(path, 6); out.Write(...); } // replaced here
#include "io/files/streams/KFileStreamBase.h"

#include <cstdint>
#include <memory>

namespace platform {
struct FileHandle;
}

class KFileStream : public KFileStreamBase {
public:
    static constexpr int kRead = 1;
    static constexpr int kWrite = 2;
    static constexpr int kCreate = 4;
    static constexpr int kCreateOrReplace = kWrite | kCreate;

    // A closed stream (for Open later).
    KFileStream() = default;
    // Opens at once; throws as Open does.
    KFileStream(const KString& path, int flags);
    // Closes: a replacement is committed unless an exception is unwinding
    // through the destructor, in which case it is discarded.
    ~KFileStream() override;
    KFileStream(const KFileStream&) = delete;
    KFileStream& operator=(const KFileStream&) = delete;

    // Opens the file (an empty path reopens the stream's name); returns the
    // size at open. Throws code 0 without a name, code 257 when the file cannot
    // be opened or created.
    std::int64_t Open(const KString& path, int flags);
    // Opens an existing regular file for reading without waiting (see
    // platform::FileOpenRegular): a folder, FIFO, device or a file of more
    // than maxSize bytes is refused like a missing file (code 257). For
    // files read where a host waits.
    std::int64_t OpenRegular(const KString& path, std::int64_t maxSize);
    // Closes the file; a replacement is flushed, synced and renamed over its
    // target (throws code 256 with the target left as it was when that fails).
    void Close();
    // Closes without replacing the target: the new bytes are thrown away.
    // A plain (in-place) stream is just closed.
    void Discard() noexcept;

    void Write(const void* bytes, std::int64_t count) override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    // Returns the new position.
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override;
    void Flush() override;
    // True when the position is at or past the size measured at open.
    bool IsEndOfStream() override;
    // Cuts the file at the current position.
    void Truncate() override;
    std::int64_t GetSize() override;
    bool IsOpen() override { return file_ != nullptr; }

    // The size measured when the file was opened (not updated by writes).
    std::int64_t GetSizeAtOpen() const { return sizeAtOpen_; }

private:
    void CheckOpen() const;

    // Closes a handle without committing it (a replacement is dropped).
    struct DiscardFile {
        void operator()(platform::FileHandle* file) const noexcept;
    };

    std::int64_t sizeAtOpen_ = 0;
    std::unique_ptr<platform::FileHandle, DiscardFile> file_;
    int exceptionsAtOpen_ = 0;
};

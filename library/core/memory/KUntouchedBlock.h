#pragma once
// Room that is written only as it is taken into use (reserves of records or
// states that most instances never fill). A block of a few pages or more gets
// fresh pages of its own: what is never written costs no resident memory,
// whichever heap pages were freed before. A smaller one comes from the heap.
// The bytes are unspecified, as with new std::byte[n], unless it is made
// by Zeroed.
#include <cstddef>

class KUntouchedBlock {
public:
    KUntouchedBlock() = default;
    // Throws std::bad_alloc when the room cannot be had.
    explicit KUntouchedBlock(std::size_t bytes);
    // A block that reads as zeros: fresh pages are zero already, so only a
    // block from the heap is cleared (what starts as zeros and is written
    // only when used costs nothing until then).
    static KUntouchedBlock Zeroed(std::size_t bytes);
    // Zeroed pages of its own, whatever the size (a room that is most often
    // never written, where a block from the heap would be written whole).
    static KUntouchedBlock Pages(std::size_t bytes);
    ~KUntouchedBlock();
    KUntouchedBlock(KUntouchedBlock&& other) noexcept;
    KUntouchedBlock& operator=(KUntouchedBlock&& other) noexcept;
    KUntouchedBlock(const KUntouchedBlock&) = delete;
    KUntouchedBlock& operator=(const KUntouchedBlock&) = delete;

    std::byte* get() const { return bytes_; }
    // Whether the block has pages of its own.
    bool OwnPages() const { return ownPages_; }
    // Blocks from this size on get pages of their own.
    static std::size_t OwnPagesFrom();

private:
    void Free();
    void MapOwn(std::size_t bytes);

    std::byte* bytes_ = nullptr;
    std::size_t size_ = 0;
    bool ownPages_ = false;
};

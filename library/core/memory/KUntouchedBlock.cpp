#include "core/memory/KUntouchedBlock.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/system/PlatformVirtualMemory.h"

std::size_t KUntouchedBlock::OwnPagesFrom() { return 4 * platform::PageSize(); }

KUntouchedBlock::KUntouchedBlock(std::size_t bytes) : size_(bytes) {
    if (bytes == 0) return;
    if (bytes >= OwnPagesFrom()) {
        MapOwn(bytes);
        return;
    }
    bytes_ = new std::byte[bytes];
}

void KUntouchedBlock::MapOwn(std::size_t bytes) {
    bytes_ = static_cast<std::byte*>(platform::MapPages(bytes));
    if (bytes_ == nullptr) throw std::bad_alloc();
    ownPages_ = true;
}

KUntouchedBlock KUntouchedBlock::Pages(std::size_t bytes) {
    KUntouchedBlock block;
    block.size_ = bytes;
    if (bytes != 0) block.MapOwn(bytes);
    return block;
}

KUntouchedBlock KUntouchedBlock::Zeroed(std::size_t bytes) {
    KUntouchedBlock block(bytes);
    if (!block.ownPages_ && bytes != 0) std::memset(block.bytes_, 0, bytes);
    return block;
}

KUntouchedBlock::~KUntouchedBlock() { Free(); }

KUntouchedBlock::KUntouchedBlock(KUntouchedBlock&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      ownPages_(std::exchange(other.ownPages_, false)) {}

KUntouchedBlock& KUntouchedBlock::operator=(KUntouchedBlock&& other) noexcept {
    if (this != &other) {
        Free();
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
        ownPages_ = std::exchange(other.ownPages_, false);
    }
    return *this;
}

void KUntouchedBlock::Free() {
    if (bytes_ == nullptr) return;
    if (ownPages_) {
        platform::UnmapPages(bytes_, size_);
    } else {
        delete[] bytes_;
    }
    bytes_ = nullptr;
}

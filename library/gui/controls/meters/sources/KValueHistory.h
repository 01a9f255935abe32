#pragma once
// KValueHistory: the ring of one value per history column that a meter
// source keeps and the history graphs draw. New values go to the write
// position, which wraps to 0 at the length. The block is 32-byte aligned and
// its capacity a power of two at or above the length.
#include <cstdint>

class KValueHistory {
public:
    KValueHistory() = default;
    ~KValueHistory() { Free(); }
    KValueHistory(KValueHistory&& other) noexcept;
    KValueHistory& operator=(KValueHistory&& other) noexcept;
    KValueHistory(const KValueHistory&) = delete;
    KValueHistory& operator=(const KValueHistory&) = delete;

    int32_t Length() const { return length_; }
    int32_t Position() const { return position_; }
    const float* Data() const { return data_; }

    // A new length n (nothing when it is the length already). A static
    // history keeps index order: it grows at the end with fill values,
    // shrinks by cutting the end, and its position returns to 0 when it
    // falls at or beyond n. A scrolling history keeps its newest values in
    // order at the end (the oldest go when it shrinks, fill values come in
    // front of the oldest when it grows) and writes next at 0.
    void SetLength(int32_t n, bool isStatic, float fill);
    // Every value set to fill; position 0.
    void Fill(float fill);
    // Stores x at the position and advances it.
    void Push(float x);
    // Makes p the write position. With p below the length the ring is turned
    // so that the values keep their order and the next write goes to index
    // p; with p at or beyond it the values are dropped. p < 0: nothing.
    void Rebase(int32_t p);
    // Block, length and position back to empty.
    void Free();

private:
    void Reserve(int32_t length);
    // Turns the values left by k places.
    void RotateLeft(int32_t k);

    float* data_ = nullptr;
    int32_t capacity_ = 0;
    int32_t length_ = 0;
    int32_t position_ = 0;
};

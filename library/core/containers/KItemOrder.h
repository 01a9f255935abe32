#pragma once
// An order of up to twelve items kept two ways: the table (which item stands
// at each position) that readers use, and one integer, the order code, that
// travels through parameters, presets and automation. The code is the
// table's Lehmer code in the factorial number system: position 0 is the
// least significant digit with radix n (the item count), position 1 the next
// with radix n - 1, and so on; 0 is the identity and every code below n!
// names exactly one order. Twelve items give codes up to 12! - 1, which
// still fits a signed 32-bit integer.
//
// The model is plain data of its owner and allocates nothing. An owner that
// shares it with another thread attaches a lock: every operation that
// changes the model holds it exclusively for its whole run (the lock must let
// the holding thread take it again). Readers of the table take no lock.
//
// Values from outside never break the table: counts are kept in 0..12,
// codes in 0..kMaxCode (a code of n! or more decodes like code mod n!), and
// positions outside 0..n-1 change nothing.
#include "core/locks/KLock.h"

#include <array>
#include <cstdint>

class KItemOrder {
public:
    static constexpr int32_t kMaxItems = 12;
    static constexpr int32_t kMaxCode = 479001599;  // 12! - 1

    KItemOrder();

    // Not owned; nullptr for a model only one thread uses.
    void SetLock(KLock* lock) { lock_ = lock; }
    KLock* GetLock() const { return lock_; }

    // count = n (kept in 0..12), code 0, identity table.
    void SetCount(int32_t n);
    // Rebuilds the table from count and code; nothing for 0 items.
    void Decode();
    // Recomputes the code from the table; nothing for 0 items.
    void Encode();
    // The code set from outside (clamped into 0..kMaxCode), then decoded.
    void SetCode(int32_t code);
    // Moves the item at position from to position to, shifting the items in
    // between by one, then encodes.
    void Move(int32_t from, int32_t to);
    // Removes the item at a position; the items above the removed one are
    // renumbered down by one so the table stays an order of 0..n-2.
    void RemoveAt(int32_t position);

    int32_t GetCount() const { return count_; }
    int32_t GetCode() const { return code_; }
    // The item at position p (the table entry; any p in 0..11).
    int32_t At(int32_t position) const { return order_[static_cast<std::size_t>(position)]; }
    const std::array<int32_t, kMaxItems>& Table() const { return order_; }
    // Where a parameter keeps its value: the code itself, not a copy. Whoever
    // writes through it runs Decode afterwards.
    int32_t* CodePointer() { return &code_; }

    // The normalised view: code / kMaxCode clamped to 0..1, and back as the
    // integer part of value x kMaxCode + 0.5 (not a number reads as 0).
    static double CodeToValue(int32_t code);
    static int32_t ValueToCode(double value);

private:
    void DecodeLocked();
    void EncodeLocked();

    int32_t count_ = 0;
    int32_t code_ = 0;
    std::array<int32_t, kMaxItems> order_{};
    KLock* lock_ = nullptr;
};

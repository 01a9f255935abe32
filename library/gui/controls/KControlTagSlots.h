#pragma once
// Tagged data slots: a small open-addressed table in which other layers keep
// their per-object records without the object knowing their types (the window
// system keeps a window's native record in its control's slots, a cursor
// image caches its system cursor in its own). A slot holds a 32-bit tag
// (0xFFFFFFFF: free), a kind (0 none, 1 plain value, 2 owned object deleted
// through its virtual destructor when the slot is cleared) and the value.
// Probing starts at the exclusive-or of the tag's four bytes, masked to the
// table size (low four bits for sixteen slots, low three for eight), and goes
// forward slot by slot, wrapping at the end. A lookup probes every slot at
// most once: freed slots break probe chains, so a free slot does not end it.
#include "core/errors/KException.h"

#include <cstdint>

// Base of every object a slot can own.
class KTagObject {
public:
    virtual ~KTagObject() = default;
    // A copy for a copied owner, or null when the object belongs to its
    // owner alone (a native window record): the copy then goes without it.
    virtual KTagObject* Clone() const { return nullptr; }
};

enum class KTagKind : int32_t { None = 0, Value = 1, Owned = 2 };

template <int32_t N>
class KTagSlotsN {
    static_assert(N == 8 || N == 16, "the probe masks the tag to the table size");

public:
    static constexpr uint32_t kFree = 0xFFFFFFFFu;
    static constexpr int32_t kSlotCount = N;

    struct Slot {
        uint32_t tag = kFree;
        KTagKind kind = KTagKind::None;
        uint64_t value = 0;
        KTagObject* object() const { return reinterpret_cast<KTagObject*>(static_cast<uintptr_t>(value)); }
    };

    KTagSlotsN() = default;
    ~KTagSlotsN() { ClearAll(); }
    KTagSlotsN(const KTagSlotsN&) = delete;
    KTagSlotsN& operator=(const KTagSlotsN&) = delete;

    static constexpr int32_t StartSlot(uint32_t tag) {
        return static_cast<int32_t>((tag ^ (tag >> 8) ^ (tag >> 16) ^ (tag >> 24)) & static_cast<uint32_t>(N - 1));
    }

    // The slot holding the tag, or -1.
    int32_t Find(uint32_t tag) const {
        for (int32_t i = 0, at = StartSlot(tag); i < N; ++i, at = (at + 1) % N)
            if (slots_[at].tag == tag) return at;
        return -1;
    }
    // Writes the tag into the first free slot in probe order and returns
    // the slot. When every slot is taken an owned object is deleted and
    // KException "All tagged slots are in use." is thrown.
    int32_t Set(uint32_t tag, KTagKind kind, uint64_t value) {
        for (int32_t i = 0, at = StartSlot(tag); i < N; ++i, at = (at + 1) % N) {
            if (slots_[at].tag == kFree) {
                slots_[at] = Slot{tag, kind, value};
                return at;
            }
        }
        if (kind == KTagKind::Owned) delete reinterpret_cast<KTagObject*>(static_cast<uintptr_t>(value));
        throw KException(KString("All tagged slots are in use."));
    }
    // Writes the tag into the first free slot from start on, wrapping after
    // the last; -1 when every slot is taken (an owned object then stays the
    // caller's). Lookups find it wherever it lies.
    int32_t SetFrom(int32_t start, uint32_t tag, KTagKind kind, uint64_t value) {
        for (int32_t i = 0, at = ((start % N) + N) % N; i < N; ++i, at = (at + 1) % N) {
            if (slots_[at].tag == kFree) {
                slots_[at] = Slot{tag, kind, value};
                return at;
            }
        }
        return -1;
    }
    // Points the tag's slot (the one holding it, else the first free one from
    // start on) at a value it does not own; -1 when there is none.
    int32_t Link(int32_t start, uint32_t tag, uint64_t value) {
        const int32_t at = Find(tag);
        if (at < 0) return SetFrom(start, tag, KTagKind::Value, value);
        if (slots_[at].kind == KTagKind::Owned) delete slots_[at].object();
        slots_[at] = Slot{tag, KTagKind::Value, value};
        return at;
    }
    int32_t SetOwned(uint32_t tag, KTagObject* object) {
        return Set(tag, KTagKind::Owned, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)));
    }
    // The object of the tag's slot, or null.
    KTagObject* FindObject(uint32_t tag) const {
        const int32_t at = Find(tag);
        return at < 0 ? nullptr : slots_[at].object();
    }
    // Frees the slot: tag -1, an owned object deleted, kind 0.
    void Clear(int32_t at) {
        if (at < 0 || at >= N) return;
        Slot slot = slots_[at];
        slots_[at] = Slot{};
        if (slot.kind == KTagKind::Owned) delete slot.object();
    }
    void ClearTag(uint32_t tag) { Clear(Find(tag)); }
    void ClearAll() {
        for (int32_t i = 0; i < N; ++i) Clear(i);
    }
    const Slot& operator[](int32_t at) const { return slots_[at]; }
    // Takes the source's slots at the same places (so lookups probe as in the
    // source): plain values as they are, owned objects as their clones; a
    // slot whose object cannot be copied stays free. The slots held before
    // are cleared first.
    void CopyFrom(const KTagSlotsN& source) {
        ClearAll();
        for (int32_t i = 0; i < N; ++i) {
            const Slot& from = source.slots_[i];
            if (from.tag == kFree) continue;
            if (from.kind != KTagKind::Owned) {
                slots_[i] = from;
                continue;
            }
            KTagObject* copy = from.object() ? from.object()->Clone() : nullptr;
            if (copy)
                slots_[i] = Slot{from.tag, KTagKind::Owned, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(copy))};
        }
    }

private:
    Slot slots_[N];
};

using KControlTagSlots = KTagSlotsN<16>;

// A four-character tag as its bytes read in memory order ("W3WD" is 0x44573357).
constexpr uint32_t KFourCharTag(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

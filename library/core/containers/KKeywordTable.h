#pragma once
// A fixed table of N keywords (8-bit texts in choice order) that turns a
// stored name back into its choice index, without regard to case. A small
// hash index is built on first use; the table picks by itself how many
// leading characters to hash so that its keywords collide as little as
// possible. After the build, lookups only read and may run on any thread.
#include "core/text/comparison/KStringCompare.h"
#include "core/text/strings/KString.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace kkeyword {

// The hash over the first length characters of a text (only positions that exist).
template <typename CharAt>
inline int32_t Hash(CharAt charAt, int32_t available, int32_t length) {
    uint32_t h = 1;
    const int32_t n = length < available ? length : available;
    for (int32_t i = 0; i < n; ++i) {
        uint32_t c = charAt(i);
        if (c >= 'A' && c <= 'Z') c += 32;
        const int32_t s = static_cast<int8_t>(static_cast<uint8_t>(c & 0xFF));
        h ^= static_cast<uint32_t>(s) * static_cast<uint32_t>(i + 5);
    }
    return static_cast<int32_t>(h);
}

}  // namespace kkeyword

template <int32_t N>
class KKeywordTable {
    static_assert(N >= 1, "a keyword table needs keywords");

public:
    explicit constexpr KKeywordTable(const char* const (&keywords)[N]) : keywords_(keywords) {}

    // The index of the keyword equal to text without regard to case, or -1.
    int32_t IndexOf(const KStringBase& text) const {
        std::call_once(built_, [this] { const_cast<KKeywordTable*>(this)->Build(); });
        const int32_t length = text.Length();
        int32_t slot =
            Home(kkeyword::Hash([&](int32_t i) { return static_cast<uint32_t>(text.At(i)); }, length, hashLength_));
        for (;;) {
            const int32_t k = slotKeyword_[slot];
            const int32_t c = text.Is8Bit() ? CompareTextNoCase(text.Chars8(), keywords_[k])
                                            : CompareTextNoCase(text.Chars16(), keywords_[k]);
            if (c == 0) return k;
            slot = slotNext_[slot];
            if (slot == N) return -1;
        }
    }

    int32_t HashLength() const {
        std::call_once(built_, [this] { const_cast<KKeywordTable*>(this)->Build(); });
        return hashLength_;
    }
    const char* Keyword(int32_t index) const { return keywords_[index]; }
    // The N keywords in choice order.
    const char* const* Keywords() const { return keywords_; }
    // The index as built: the keyword held by slot, and the slot that follows
    // slot on its chain (N ends a chain), for slot 0 .. N - 1.
    int32_t SlotKeyword(int32_t slot) const {
        std::call_once(built_, [this] { const_cast<KKeywordTable*>(this)->Build(); });
        return slotKeyword_[slot];
    }
    int32_t SlotNext(int32_t slot) const {
        std::call_once(built_, [this] { const_cast<KKeywordTable*>(this)->Build(); });
        return slotNext_[slot];
    }

private:
    static int32_t Home(int32_t hash) {
        return static_cast<int32_t>(static_cast<uint32_t>(hash) % static_cast<uint32_t>(N));
    }

    int32_t KeywordHome(int32_t index, int32_t length) const {
        const char* keyword = keywords_[index];
        const int32_t available = static_cast<int32_t>(std::strlen(keyword));
        return Home(
            kkeyword::Hash([keyword](int32_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(keyword[i])); },
                           available, length));
    }

    void Build() {
        int32_t longest = 0;
        for (int32_t i = 0; i < N; ++i) {
            const int32_t len = static_cast<int32_t>(std::strlen(keywords_[i]));
            if (len > longest) longest = len;
        }
        hashLength_ = 1;
        if (longest > 0) {
            int64_t best = 2147483647;
            int32_t bestLength = 1;
            bool ended = false;
            for (int32_t l = 1; l <= longest && !ended; ++l) {
                int32_t count[N] = {};
                for (int32_t i = 0; i < N; ++i) ++count[KeywordHome(i, l)];
                int32_t peak = 0;
                int64_t sum = 0;
                for (int32_t b = 0; b < N; ++b) {
                    if (count[b] > peak) peak = count[b];
                    sum += count[b] > 1 ? count[b] : 1;
                }
                const int64_t cost = (sum - N) * peak;
                if (cost + l < best) {
                    if (peak < 3) {
                        hashLength_ = l;
                        ended = true;
                    } else {
                        best = cost + l / 4;
                        bestLength = l;
                    }
                }
            }
            if (!ended) hashLength_ = bestLength;
        }

        int32_t home[N];
        bool used[N];
        for (int32_t i = 0; i < N; ++i) {
            home[i] = KeywordHome(i, hashLength_);
            used[i] = false;
            slotNext_[i] = N;
            slotKeyword_[i] = 0;
        }
        bool placed[N] = {};
        for (int32_t i = 0; i < N; ++i)
            if (!used[home[i]]) {
                slotKeyword_[home[i]] = i;
                used[home[i]] = true;
                placed[i] = true;
            }
        int32_t cursor = 0;
        for (int32_t i = 0; i < N; ++i) {
            if (placed[i]) continue;
            while (used[cursor]) ++cursor;
            const int32_t f = cursor++;
            slotKeyword_[f] = i;
            used[f] = true;
            slotNext_[f] = slotNext_[home[i]];
            slotNext_[home[i]] = f;
        }
    }

    const char* const* keywords_;
    int32_t slotKeyword_[N] = {};
    int32_t slotNext_[N] = {};
    int32_t hashLength_ = 1;
    mutable std::once_flag built_;
};

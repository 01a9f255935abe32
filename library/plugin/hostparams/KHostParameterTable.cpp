#include "plugin/hostparams/KHostParameterTable.h"

#include "core/events/KEventLock.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "core/text/comparison/KStringSearch.h"
#include "core/text/strings/KSharedTexts.h"
#include "core/text/strings/KStringSet.h"
#include "plugin/hostparams/KHostParameter.h"
#include "plugin/hostparams/KHostParameterNames.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Row names are narrowed and joined in one scratch set of the process, then
// kept in the shared texts (equal in every instance), so the scratch may go
// whenever it holds two pages. It goes with the library (or the process).
struct NameScratch {
    KCriticalSectionLock lock;
    std::unique_ptr<KStringSet> set = std::make_unique<KStringSet>();
};
NameScratch& Scratch() {
    static NameScratch scratch;
    return scratch;
}

template <class Store>
const char* Narrowed(Store&& store) {
    NameScratch& scratch = Scratch();
    KLockGuard hold(scratch.lock);
    if (scratch.set->PageCount() > 1) scratch.set = std::make_unique<KStringSet>();
    return KSharedTexts::Share(store(*scratch.set));
}

// At most half full, so that a probe ends after a few slots.
std::size_t SlotCountFor(std::size_t rows) { return std::max<std::size_t>(32, std::bit_ceil(2 * rows)); }

// The name index's own hash. Every row of a table is hashed each time the
// index is built, for the few dozen names a load looks up, and names run to
// forty characters and more: sixteen bytes a step, folded through one full
// 64 x 64 -> 128-bit product, and the last bytes read as words overlapping
// the ones before (the length tells them apart), so no step goes byte by
// byte. Byte for byte, as the names compare.
uint64_t Load64(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

uint64_t Load32(const char* at) {
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

// Both halves of the product: every bit of either factor reaches the result.
uint64_t Fold(uint64_t a, uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

uint32_t NameIndexHash(const char* text) {
    constexpr uint64_t kFirst = 0xa0761d6478bd642full;
    constexpr uint64_t kSecond = 0xe7037ed1a0b428dbull;
    constexpr uint64_t kLast = 0x8ebc6af09c88c6e3ull;
    const std::size_t length = std::strlen(text);
    uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
    uint64_t a = 0;
    uint64_t b = 0;
    if (length > 16) {
        std::size_t at = 0;
        for (; at + 16 < length; at += 16) h = Fold(Load64(text + at) ^ kFirst, Load64(text + at + 8) ^ h);
        a = Load64(text + length - 16);
        b = Load64(text + length - 8);
    } else if (length >= 8) {
        a = Load64(text);
        b = Load64(text + length - 8);
    } else if (length >= 4) {
        a = Load32(text);
        b = Load32(text + length - 4);
    } else if (length > 0) {
        const auto byte = [&](std::size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(text[i])); };
        a = (byte(0) << 16) | (byte(length / 2) << 8) | byte(length - 1);
    }
    h = Fold(a ^ kSecond, b ^ h);
    h = Fold(h ^ kLast, length ^ kFirst);
    return static_cast<uint32_t>(h ^ (h >> 32));
}

uint32_t PointerHash(const void* p) {
    const uint32_t low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
    return low ^ (low >> 7);
}

}  // namespace

struct KHostParameterTable::RowBlock {
    alignas(KHostParameter) unsigned char bytes[kBlockRows * sizeof(KHostParameter)];
    std::size_t used = 0;

    void* Place(std::size_t i) { return bytes + i * sizeof(KHostParameter); }
};

KHostParameterTable::KHostParameterTable() = default;

KHostParameterTable::~KHostParameterTable() { DestroyRows(); }

void KHostParameterTable::DestroyRows() {
    // In table order: a row leaves its parameter's list as it goes, all of
    // them under one hold of the event lock (each row's own leave would
    // take it once a row, thousands of times a table).
    {
        KEventLockHold events;
        for (KHostParameter* row : rows_) KParameterRows::DisconnectLocked(*row);
    }
    for (KHostParameter* row : rows_) std::destroy_at(row);
    rows_.clear();
    rowBlocks_.clear();
    RowsChanged();
}

const char* KHostParameterTable::Intern(const KString& name) {
    // An 8-bit text is its own stable form; a wide one is narrowed once.
    if (name.Is8Bit()) return name.Chars8();
    return Narrowed([&](KStringSet& set) { return set.StoreText(name); });
}

KHostParameter& KHostParameterTable::Add(KParameter& parameter, KHostRowOwner& owner, const KString& name,
                                         bool fromChild) {
    return AddInterned(parameter, owner, Intern(name), fromChild);
}

KHostParameter& KHostParameterTable::AddJoined(KParameter& parameter, KHostRowOwner& owner, const KString& prefix,
                                               const char* name, bool fromChild) {
    return AddInterned(parameter, owner, Narrowed([&](KStringSet& set) { return set.StoreJoined(prefix, name); }),
                       fromChild);
}

KHostParameter& KHostParameterTable::AddJoined(KParameter& parameter, KHostRowOwner& owner, const KString& prefix,
                                               const KString& name, bool fromChild) {
    // Rows come in runs under one prefix (a multiparameter's, a section's):
    // the prefix is narrowed and joined once a run, not once a row.
    if (!(prefix == runPrefix_)) {
        runPrefix_ = prefix;
        // A borrowed text is copied: the prefix need not outlive the table.
        if (runPrefix_.Is8Bit()) runPrefix_.WritableChars();
        runJoinedPrefix_ = KStringSet::JoinedPrefix(prefix);
    }
    return AddInterned(parameter, owner,
                       Narrowed([&](KStringSet& set) { return set.StoreJoined(prefix, runJoinedPrefix_, name); }),
                       fromChild);
}

KHostParameter& KHostParameterTable::AddJoined(KParameter& parameter, KHostRowOwner& owner, const KString& prefix,
                                               const std::string& joinedPrefix, const char* name, bool fromChild) {
    return AddInterned(parameter, owner,
                       Narrowed([&](KStringSet& set) { return set.StoreJoined(prefix, joinedPrefix, name); }),
                       fromChild);
}

KHostParameter& KHostParameterTable::AddJoined(KParameter& parameter, KHostRowOwner& owner, const KString& prefix,
                                               const std::string& joinedPrefix, const KString& name, bool fromChild) {
    return AddInterned(parameter, owner,
                       Narrowed([&](KStringSet& set) { return set.StoreJoined(prefix, joinedPrefix, name); }),
                       fromChild);
}

KHostParameter& KHostParameterTable::AddInterned(KParameter& parameter, KHostRowOwner& owner, const char* name,
                                                 bool fromChild) {
    if (rows_.size() == rows_.capacity()) rows_.reserve(std::bit_ceil(rows_.size() + 1));
    if (rowBlocks_.empty() || rowBlocks_.back()->used == kBlockRows) {
        // Left unwritten: each row is built in its place when it is added.
        rowBlocks_.push_back(std::make_unique_for_overwrite<RowBlock>());
    }
    RowBlock& block = *rowBlocks_.back();
    KHostParameter* row = new (block.Place(block.used)) KHostParameter(parameter, owner, name, fromChild);
    ++block.used;
    rows_.push_back(row);
    RowsChanged();
    // A table is built row by row before anything looks a row up: the
    // indexes are then still empty and there is nothing to drop.
    if (!nameSlots_.empty() || !parameterSlots_.empty() || !similarityWords_.empty()) InvalidateIndexes();
    return *row;
}

void KHostParameterTable::Clear() {
    {
        // Each row leaves its parameter's list under the event lock; one
        // hold of it for all of them instead of one per row.
        KEventLockHold events;
        DestroyRows();
    }
    publicCount_ = 0;
    InvalidateIndexes();
}

void KHostParameterTable::InvalidateIndexes() {
    nameSlots_.clear();
    parameterSlots_.clear();
    similarityWords_.clear();
}

const char* KHostParameterTable::SlotName(const NameSlot& slot) const {
    return rows_[static_cast<std::size_t>(slot.row)]->GetHostName();
}

void KHostParameterTable::BuildNameIndex() {
    nameSlots_.assign(SlotCountFor(rows_.size()), NameSlot{0, -1});
    const std::size_t mask = nameSlots_.size() - 1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const char* name = rows_[i]->GetHostName();
        const uint32_t hash = NameIndexHash(name);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            NameSlot& slot = nameSlots_[at];
            if (slot.row < 0) {
                slot = NameSlot{hash, static_cast<int32_t>(i)};
                break;
            }
            // The first row of a name keeps it.
            if (slot.hash == hash && std::strcmp(SlotName(slot), name) == 0) break;
        }
    }
}

int32_t KHostParameterTable::FindByName(const KString& name) {
    if (rows_.empty()) return -1;
    if (nameSlots_.empty()) BuildNameIndex();
    const std::string key = name.ToLatin1();
    const uint32_t hash = NameIndexHash(key.c_str());
    const std::size_t mask = nameSlots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const NameSlot& slot = nameSlots_[at];
        if (slot.row < 0) return -1;
        if (slot.hash == hash && std::strcmp(SlotName(slot), key.c_str()) == 0) return slot.row;
    }
}

void KHostParameterTable::BuildParameterIndex() {
    parameterSlots_.assign(SlotCountFor(rows_.size()), ParameterSlot{nullptr, -1});
    const std::size_t mask = parameterSlots_.size() - 1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const KParameter* p = &rows_[i]->GetParameter();
        for (std::size_t at = PointerHash(p) & mask;; at = (at + 1) & mask) {
            ParameterSlot& slot = parameterSlots_[at];
            if (slot.row < 0) {
                slot = ParameterSlot{p, static_cast<int32_t>(i)};
                break;
            }
            if (slot.parameter == p) break;
        }
    }
}

int32_t KHostParameterTable::FindParameter(const KParameter* parameter) {
    if (rows_.empty() || parameter == nullptr) return -1;
    if (parameterSlots_.empty()) BuildParameterIndex();
    const std::size_t mask = parameterSlots_.size() - 1;
    for (std::size_t at = PointerHash(parameter) & mask;; at = (at + 1) & mask) {
        const ParameterSlot& slot = parameterSlots_[at];
        if (slot.row < 0) return -1;
        if (slot.parameter == parameter) return slot.row;
    }
}

int32_t KHostParameterTable::FindContaining(const KString& text) const {
    if (text.IsEmpty()) return rows_.empty() ? -1 : 0;
    const KStringSearch search(text, false);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (search.Find(KString::FromLatin1(rows_[i]->GetHostName())) >= 0) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t KHostParameterTable::FindMostSimilar(const KString& name) {
    if (similarityWords_.size() != rows_.size()) {
        similarityWords_.assign(rows_.size(), {});
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            hostnames::SplitNameWords(KString::FromLatin1(rows_[i]->GetHostName()), true, similarityWords_[i]);
        }
    }
    std::vector<KString> words;
    hostnames::SplitNameWords(name, true, words);
    int32_t best = -1;
    int32_t bestScore = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int32_t score = hostnames::NameSimilarity(words, similarityWords_[i]);
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

#pragma once
// The table of rows a plug-in shows to its host, with the store of their
// interned 8-bit names and the lookups built on first use: name to row and
// parameter to row (each one flat open-addressed table, at most half full,
// probed linearly from a hash of the name's bytes or of the pointer;
// names compare byte for byte, so letter case must agree), and the word
// lists of the similarity search.
//
// Rows are added only while the list is built (under the plug-in's parameter
// lock); the lookups and their caches are filled by the first caller on the
// loading or editing thread; the audio thread reads rows by index only.
#include "core/text/strings/KString.h"
#include "core/text/strings/KStringSet.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class KHostRowOwner;
class KHostParameter;
class KParameter;

class KHostParameterTable {
public:
    KHostParameterTable();
    ~KHostParameterTable();
    KHostParameterTable(const KHostParameterTable&) = delete;
    KHostParameterTable& operator=(const KHostParameterTable&) = delete;

    // Appends a row named name (interned); the lookups forget what they knew.
    KHostParameter& Add(KParameter& parameter, KHostRowOwner& owner, const KString& name, bool fromChild);
    // Appends a row named JoinWithDash(prefix, name) for the 8-bit name of
    // another table's row, interned without widening it.
    KHostParameter& AddJoined(KParameter& parameter, KHostRowOwner& owner, const KString& prefix, const char* name,
                              bool fromChild);
    // Appends a row named JoinWithDash(prefix, name), interned without
    // building the joined text.
    KHostParameter& AddJoined(KParameter& parameter, KHostRowOwner& owner, const KString& prefix, const KString& name,
                              bool fromChild);
    // The two above with joinedPrefix == KStringSet::JoinedPrefix(prefix),
    // for rows that share one prefix.
    KHostParameter& AddJoined(KParameter& parameter, KHostRowOwner& owner, const KString& prefix,
                              const std::string& joinedPrefix, const char* name, bool fromChild);
    KHostParameter& AddJoined(KParameter& parameter, KHostRowOwner& owner, const KString& prefix,
                              const std::string& joinedPrefix, const KString& name, bool fromChild);
    // Interns a name (8-bit, base letters for characters from 256 up).
    const char* Intern(const KString& name);
    // Drops every row (each leaves its parameter), the names and the caches.
    void Clear();

    int32_t Count() const { return static_cast<int32_t>(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    KHostParameter* Row(int32_t index) const {
        return index >= 0 && index < Count() ? rows_[static_cast<std::size_t>(index)] : nullptr;
    }
    // Stable partition: the rows for which isPublic answers true move to the
    // front in their order; the others follow (not necessarily in order).
    template <typename Pred>
    void MoveToFront(Pred isPublic) {
        std::size_t j = 0;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (!isPublic(*rows_[i])) continue;
            if (j < i) std::swap(rows_[j], rows_[i]);
            ++j;
        }
        RowsChanged();
        InvalidateIndexes();
    }

    // Changes whenever a row is added, moved or dropped: a reader that keeps
    // a row's parameter by index (a meter, every block) knows from it when to
    // look the row up again.
    const std::atomic<uint64_t>& Generation() const { return generation_; }

    int32_t GetPublicCount() const { return publicCount_; }
    void SetPublicCount(int32_t count) { publicCount_ = count; }

    // The row named exactly name, or -1. The first lookup builds the name
    // index (two slots a row), which stays until the rows change or
    // ReleaseNameIndex.
    int32_t FindByName(const KString& name);
    // Gives the name index's storage back: the lookups by name come in
    // bursts (a load resolving its links), and between them an instance
    // would keep eight bytes a slot for nothing. The next lookup builds it
    // anew. On the thread that looks names up, as FindByName.
    void ReleaseNameIndex() { std::vector<NameSlot>().swap(nameSlots_); }
    // The row of a parameter, or -1.
    int32_t FindParameter(const KParameter* parameter);
    // The first row whose name contains text without regard to case, or -1.
    int32_t FindContaining(const KString& text) const;
    // The first row with the highest similarity above 0, or -1.
    int32_t FindMostSimilar(const KString& name);

    void InvalidateIndexes();

private:
    // A slot of the name index: row -1 is empty. The name is the row's own
    // (read only when the hashes agree): eight bytes a slot keep the index of
    // a table of thousands of rows small.
    struct NameSlot {
        uint32_t hash;
        int32_t row;
    };
    struct ParameterSlot {
        const KParameter* parameter;
        int32_t row;
    };
    // Only the building thread writes it; the release store orders the rows
    // before the count that a reader compares.
    void RowsChanged() { generation_.fetch_add(1, std::memory_order_release); }
    KHostParameter& AddInterned(KParameter& parameter, KHostRowOwner& owner, const char* name, bool fromChild);
    void BuildNameIndex();
    const char* SlotName(const NameSlot& slot) const;
    void BuildParameterIndex();

    // Rows are built in place in blocks of kBlockRows, one heap block for
    // many rows rather than one each; rows_ holds them in table order.
    static constexpr std::size_t kBlockRows = 64;
    struct RowBlock;
    void DestroyRows();

    std::vector<KHostParameter*> rows_;
    std::vector<std::unique_ptr<RowBlock>> rowBlocks_;
    int32_t publicCount_ = 0;
    std::atomic<uint64_t> generation_{0};
    std::vector<NameSlot> nameSlots_;
    std::vector<ParameterSlot> parameterSlots_;
    std::vector<std::vector<KString>> similarityWords_;
    // The prefix of the last row added by a KString name, and its joined
    // form (KStringSet::JoinedPrefix): the empty prefix's to begin with.
    KString runPrefix_;
    std::string runJoinedPrefix_;
};

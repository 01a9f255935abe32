#pragma once
// The small arrays of the module containers that hold records with small
// arrays of their own (the grid's columns, a delay block's channel pointers
// and delay lines, the graph's pointer tables), and the two-dimensional
// resize of such a table.
//
// The container family moves elements as raw bytes. A record whose inner
// array keeps its elements inline would then point into the record's old
// place, so every operation that may move records re-aims all of them.
// A record type provides ReaimInline() for that.
#include "core/containers/KSmallArray.h"

#include <new>

namespace ksmall {

// The capacity for count elements: count itself up to the inline room (at
// least 2), otherwise the next power of two at or above count.
template <int32_t N>
inline int32_t FittingCapacity(int32_t count) {
    return kcontainer::ShrunkCapacity(count, N < 2 ? 2 : N);
}

// Sets the count of an array of plain elements to count (negative counts as
// 0): new elements get value and the capacity grows to fit; a smaller count
// truncates (and shrinks the capacity by the array's rule).
template <class Array>
void SetCountFilled(Array& array, int32_t count, const typename Array::ValueType& value) {
    if (count < 0) count = 0;
    if (count > array.Capacity()) array.Resize(FittingCapacity<Array::kInlineRoom>(count));
    for (int32_t i = array.Count(); i < count; ++i)
        new (static_cast<void*>(array.Data() + i)) typename Array::ValueType(value);
    if (count < array.Count()) array.Truncate(count);
    array.SetRawCount(count);
}

}  // namespace ksmall

// An array of records that may hold inline small arrays; N records inline.
template <typename Record, int32_t N>
class KSmallRecordArray {
public:
    KSmallRecordArray() = default;
    KSmallRecordArray(const KSmallRecordArray&) = delete;
    KSmallRecordArray& operator=(const KSmallRecordArray&) = delete;

    int32_t Count() const { return records_.Count(); }
    int32_t Capacity() const { return records_.Capacity(); }
    bool IsEmpty() const { return records_.IsEmpty(); }
    bool UsesInlineStorage() const { return records_.UsesInlineStorage(); }
    Record& operator[](int32_t index) { return records_[index]; }
    const Record& operator[](int32_t index) const { return records_[index]; }
    Record* begin() { return records_.begin(); }
    Record* end() { return records_.end(); }
    const Record* begin() const { return records_.begin(); }
    const Record* end() const { return records_.end(); }

    // The capacity set to exactly n (never below the count).
    void SetCapacity(int32_t n) {
        records_.Resize(n);
        ReaimInline();
    }
    // Destroys the records from n on (a larger n does nothing) and shrinks
    // the capacity to fit.
    void Truncate(int32_t n) {
        records_.Truncate(n);
        ReaimInline();
    }
    void Clear() { records_.Clear(); }
    // A default record appended at the end.
    Record& Append() {
        const int32_t count = records_.Count();
        if (count == records_.Capacity())
            SetCapacity(kcontainer::GrownCapacity(count, records_.Capacity(), records_.kThreshold));
        Record* record = new (static_cast<void*>(records_.Data() + count)) Record();
        records_.SetRawCount(count + 1);
        return *record;
    }
    // After this array itself moved as raw bytes (it sits in a record), or
    // after its records moved.
    void ReaimInline() {
        records_.ReaimInline();
        for (Record& record : records_) record.ReaimInline();
    }

private:
    KSmallArray<Record, N> records_;
};

// A row of a two-dimensional table: M entries inline.
template <typename T, int32_t M>
struct KSmallRow {
    KSmallArray<T, M> entries;
    void ReaimInline() { entries.ReaimInline(); }
};

// A table of rows of entries: N rows inline, M entries inline per row.
// Entries are pointers or other values whose default is "none".
template <typename T, int32_t M, int32_t N>
class KSmallTable : public KSmallRecordArray<KSmallRow<T, M>, N> {
public:
    using RowArray = KSmallArray<T, M>;

    RowArray& Row(int32_t index) { return (*this)[index].entries; }
    const RowArray& Row(int32_t index) const { return (*this)[index].entries; }

    // Exactly rows rows of columns entries each: missing rows and entries are
    // appended as none, rows and entries beyond are destroyed (negative
    // counts as 0). Kept entries keep their values.
    void Resize2D(int32_t rows, int32_t columns) {
        if (rows < 0) rows = 0;
        if (columns < 0) columns = 0;
        if (this->Count() < rows) {
            if (this->Capacity() < rows) this->SetCapacity(ksmall::FittingCapacity<N>(rows));
            while (this->Count() < rows) this->Append();
        } else {
            this->Truncate(rows);
        }
        for (int32_t r = 0; r < rows; ++r) {
            RowArray& row = Row(r);
            if (row.Count() < columns) {
                if (row.Capacity() < columns) row.Resize(ksmall::FittingCapacity<M>(columns));
                for (int32_t i = row.Count(); i < columns; ++i) new (static_cast<void*>(row.Data() + i)) T();
                row.SetRawCount(columns);
            } else {
                row.Truncate(columns);
            }
        }
    }
};

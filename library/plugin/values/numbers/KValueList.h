#pragma once
// KValueList: the choice of one item of a table of 8-bit item names. The
// table belongs to whoever defines the list (typically a static table) and
// must outlive the value. Item i has position i / (count - 1); a list of one
// item (or none) answers position 0, and a list without items has the empty
// text, so no operation reads outside the table. Names are matched without
// regard to case or accents (KString::CompareNoCase).
#include "plugin/values/base/KRangedValue.h"

class KValueList : public KRangedValue {
public:
    // StoreByName: parameters store the item name instead of the index.
    static constexpr uint8_t kStoreByName = 0x01;

    KValueList() = default;
    KValueList(const char* const* items, int32_t count, int32_t defaultIndex = 0);

    KString GetValueText() const override { return GetText(); }
    void SetValueText(const KString& text) override;
    bool ResetToDefault() override;
    bool IsDefault() const override { return *index_ == default_; }

    const KValueCharacterFilter& GetCharacterFilter() const override { return KValueCharacterFilter::Any(); }
    KString GetText() const override { return ItemName(*index_); }
    bool SetText(const KString& text) override;
    void Validate() override;
    bool Step(int32_t count, int32_t shift) override;
    bool StepFine(int32_t count) override;
    double ValueToNormalized(double) const override { return 0.0; }
    double GetNormalized() const override;
    bool SetNormalized(double position) override;
    KString FormatValue(double position) const override { return ItemName(IndexOfPosition(position)); }
    double ParseToNormalized(const KString& text) const override;
    int32_t GetStepCount() const override { return count_; }
    KString GetStepText(int32_t index) const override { return ItemName(index); }
    // Stores the index, clamped into the table.
    bool SetStep(int32_t index) override;

    // The table and its item count (a negative count counts as 0).
    void SetItems(const char* const* items, int32_t count);
    int32_t GetCount() const { return count_; }
    // The name of item i, or the empty text outside the table.
    KString ItemName(int32_t index) const;
    // The first item named text, or -1.
    int32_t FindItem(const KString& text) const;
    // round(count x p - 0.5), halves to even, clamped into the table.
    int32_t IndexOfPosition(double position) const;

    int32_t Get() const { return *index_; }
    void Set(int32_t index) {
        *index_ = index;
        MarkChanged();
    }
    void BindValue(int32_t* variable) { index_ = variable != nullptr ? variable : &own_; }
    int32_t* ValuePointer() { return index_; }
    int32_t GetDefault() const { return default_; }
    void SetDefault(int32_t index) { default_ = index; }
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    bool StoresByName() const { return (flags_ & kStoreByName) != 0; }
    int32_t GetExtra() const { return extra_; }
    void SetExtra(int32_t extra) { extra_ = extra; }

private:
    bool StoreValidated(int64_t index);

    int32_t count_ = 0;
    int32_t default_ = 0;
    int32_t own_ = 0;
    int32_t* index_ = &own_;
    const char* const* items_ = nullptr;
    uint8_t flags_ = 0;
    int32_t extra_ = 0;
};

#pragma once
// KParameterList: the list kind (kind 3) over a KValueList. A position x
// selects item round(n x - 0.5) (halves to even), clamped into the table; a
// list of one item or none has position 0. The store writes the item name
// (StoreByName, set by Define) or the index; older documents keep the name
// under "parameter" + identifier + "Enum". A stored name that matches no item
// loads item 0.
#include "plugin/parameters/base/KParameter.h"
#include "plugin/values/numbers/KValueList.h"

class KParameterList : public KParameter {
public:
    KParameterList() = default;
    KParameterList(const char* const* items, int32_t count) : value_(items, count) {}

    // Sets Discrete, the index (validated) and the default index (kept as
    // given), and the list flags StoreByName and bits 2 and 4.
    void Define(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help,
                int32_t defaultIndex);

    int32_t GetType() const override { return kList; }
    KRangedValue* GetValueObject() override { return &value_; }
    bool SetNormalizedValue(double x) override;
    double GetNormalizedValue() const override { return value_.GetNormalized(); }
    double GetDefaultNormalized() const override;
    int32_t GetStepCount() const override { return value_.GetCount(); }
    void Validate() override { value_.Validate(); }
    KString GetText() const override { return value_.GetText(); }
    KString FormatValue(double x) const override { return value_.FormatValue(x); }
    double ParseText(const KString& text) const override { return value_.ParseToNormalized(text); }
    void Store(KXmlNode& node, const KStoreContext& context, bool force) override;

    KValueList& Value() { return value_; }
    const KValueList& Value() const { return value_; }

private:
    KValueList value_;
};

#pragma once
// KEnumValue: a list value over a fixed table of item names compiled into the
// program. Items describes the table:
//   static constexpr int32_t kCount;      // N items
//   static constexpr int32_t kFallback;   // the index of every text that names no item
//   static const KKeywordTable<kCount>& Keywords();
// Texts map to indices without regard to case (no prefix matching); an empty
// or unknown text gives the fallback index.
//
// SetIndex stores any index unchecked, as a caller that validates later may
// ask; every text operation reads the item of the index clamped into the
// table, so an index out of range never reads outside it.
#include <algorithm>

#include "core/containers/KKeywordTable.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KValueList.h"

template <typename Items>
class KEnumValue : public KValueList {
public:
    static constexpr int32_t kCount = Items::kCount;
    static_assert(kCount >= 2, "an enumeration of one item has no positions");

    // The index starts at initialIndex; ResetToDefault restores defaultIndex.
    explicit KEnumValue(int32_t initialIndex = Items::kFallback, int32_t defaultIndex = Items::kFallback)
        : KValueList(Items::Keywords().Keywords(), kCount, defaultIndex) {
        Set(initialIndex);
        Validate();
    }

    // The index a text names, or the fallback index.
    static int32_t IndexOfText(const KString& text) {
        const int32_t index = Items::Keywords().IndexOf(text);
        return index < 0 ? Items::kFallback : index;
    }

    KString GetText() const override { return ItemName(std::clamp(Get(), 0, kCount - 1)); }
    void SetValueText(const KString& text) override {
        SetText(text);
        Validate();
    }
    // Stores the index of the text (the fallback index for an unknown one)
    // without validation; answers whether the index changed.
    bool SetText(const KString& text) override { return SetIndex(IndexOfText(text)); }
    double ParseToNormalized(const KString& text) const override {
        return IndexOfText(text) / static_cast<double>(kCount - 1);
    }
    // Stores the index as given; answers whether it changed.
    bool SetIndex(int32_t index) {
        const int32_t before = Get();
        Set(index);
        return before != index;
    }

    // "id", then "default" and "value" as item names: "default" sets the
    // default and the index, "value" the index (and the default when no
    // "default" was given).
    void LoadXML(KXmlNode& node) override {
        LoadId(node);
        const bool hasDefault = node.HasAttribute("default");
        if (hasDefault) {
            SetDefault(IndexOfText(node.GetAttribute().GetString()));
            Set(GetDefault());
        }
        if (node.HasAttribute("value")) {
            Set(IndexOfText(node.GetAttribute().GetString()));
            if (!hasDefault) SetDefault(Get());
        }
        Validate();
    }
};

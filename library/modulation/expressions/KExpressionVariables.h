#pragma once
// KExpressionVariables: the variables an expression text may name, each a
// name and a pointer to a double that its owner keeps up to date. The parser
// binds a name to its index once; evaluation reads the double through the
// pointer, so values change without touching the compiled tree.
#include <cstdint>
#include <vector>

#include "core/text/strings/KString.h"

class KExpressionVariables {
public:
    KExpressionVariables() = default;
    KExpressionVariables(const KExpressionVariables&) = delete;
    KExpressionVariables& operator=(const KExpressionVariables&) = delete;

    void Clear();
    // Room for count variables without further allocation.
    void Resize(int32_t count);
    // Appends a variable; value must outlive every tree parsed against this table.
    void Add(const KString& name, const double* value);

    int32_t Count() const { return static_cast<int32_t>(values_.size()); }
    const KString& Name(int32_t index) const { return names_[static_cast<size_t>(index)]; }
    double Value(int32_t index) const { return *values_[static_cast<size_t>(index)]; }
    // The first variable whose name equals name, letter case ignored; -1 when none.
    int32_t Find(const KStringBase& name) const;

private:
    std::vector<const double*> values_;
    std::vector<KString> names_;
};

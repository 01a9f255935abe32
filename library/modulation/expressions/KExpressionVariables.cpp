#include "modulation/expressions/KExpressionVariables.h"

namespace {

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualNoCase(const KStringBase& a, const KStringBase& b) {
    if (a.Length() != b.Length()) return false;
    for (int32_t i = 0; i < a.Length(); ++i)
        if (FoldAscii(a.At(i)) != FoldAscii(b.At(i))) return false;
    return true;
}

}  // namespace

void KExpressionVariables::Clear() {
    values_.clear();
    names_.clear();
}

void KExpressionVariables::Resize(int32_t count) {
    if (count <= 0) return;
    values_.reserve(static_cast<size_t>(count));
    names_.reserve(static_cast<size_t>(count));
}

void KExpressionVariables::Add(const KString& name, const double* value) {
    values_.push_back(value);
    names_.push_back(name);
}

int32_t KExpressionVariables::Find(const KStringBase& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (EqualNoCase(names_[i], name)) return static_cast<int32_t>(i);
    return -1;
}

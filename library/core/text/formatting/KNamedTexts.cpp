#include "core/text/formatting/KNamedTexts.h"

#include "core/containers/KStringMap.h"

namespace {

KString Expand(const KString& name, int depth) {
    if (depth > kNamedTextMaxDepth) return KString();
    const KString* found = NamedTextTable().Get(name);
    if (found == nullptr) return KString();
    KString text(*found);
    std::int32_t p = 0;
    for (;;) {
        const std::int32_t open = text.FindNoCase(KString("{{{"), p);
        if (open < 0) return text;
        const std::int32_t close = text.FindNoCase(KString("}}}"), open + 3);
        if (close < 0) return text;
        const KString inner = text.Mid(open + 3, close - open - 3);
        text.ReplaceRange(open, close + 3 - open, Expand(inner, depth + 1));
        // Continue at the start of the inserted text.
        p = open;
    }
}

}  // namespace

KStringMap& NamedTextTable() {
    static KStringMap table;
    return table;
}

void RegisterNamedTexts(const char* const* pairs) {
    if (pairs == nullptr) return;
    for (; pairs[0] != nullptr; pairs += 2) {
        KString name, text;
        name.SetLiteral(pairs[0]);
        text.SetLiteral(pairs[1] != nullptr ? pairs[1] : "");
        NamedTextTable().Insert(name, text);
    }
}

KString ReplaceTemplateVariables(const KString& name) { return Expand(name, 0); }

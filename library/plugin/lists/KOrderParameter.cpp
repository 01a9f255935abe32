#include "plugin/lists/KOrderParameter.h"

#include "core/containers/KItemOrder.h"
#include "plugin/containers/KAudioPluginWithFX.h"
#include "plugin/containers/KModuleSlot.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Short enough for four models in a VST 2 host's parameter text.
const KString kSeparator(",");

// The list's module names by index; empty when it holds none.
std::vector<KString> ModuleNames(const KAudioPluginWithFX& list) {
    std::vector<KString> names;
    const int32_t n = std::min(list.GetSlotCount(), KItemOrder::kMaxItems);
    for (int32_t i = 0; i < n; ++i) {
        const KModuleSlot* slot = list.GetSlot(i);
        names.push_back(slot != nullptr ? slot->GetName() : KString());
    }
    return names;
}

KString Trimmed(const KString& text) {
    int32_t start = 0;
    int32_t end = text.Length();
    while (start < end && text.At(start) <= u' ') ++start;
    while (end > start && text.At(end - 1) <= u' ') --end;
    return text.Mid(start, end - start);
}

}  // namespace

KString KOrderParameter::FormatValue(double x) const {
    const std::vector<KString> names = ModuleNames(list_);
    if (names.empty()) return KParameterInt::FormatValue(x);
    // The code the value takes for x, rounded as the value rounds it: the
    // text names the order that plays.
    const double code = Value().NormalizedToValue(x);
    KItemOrder order;
    order.SetCount(static_cast<int32_t>(names.size()));
    order.SetCode(code >= 0.0 ? static_cast<int32_t>(std::min(code, static_cast<double>(KItemOrder::kMaxCode))) : 0);
    KString text;
    for (std::size_t p = 0; p < names.size(); ++p) {
        if (p > 0) text.Append(kSeparator);
        text.Append(names[static_cast<std::size_t>(order.At(static_cast<int32_t>(p)))]);
    }
    return text;
}

double KOrderParameter::ParseText(const KString& text) const {
    const std::vector<KString> names = ModuleNames(list_);
    const int32_t n = static_cast<int32_t>(names.size());
    // Each piece between commas names one module; all of them, each once.
    std::vector<int32_t> wanted;
    int32_t start = 0;
    while (n > 0 && start <= text.Length()) {
        int32_t comma = text.Find(KString(","), start);
        if (comma < 0) comma = text.Length();
        const KString piece = Trimmed(text.Mid(start, comma - start));
        int32_t found = -1;
        for (int32_t i = 0; i < n && found < 0; ++i) {
            const bool used = std::find(wanted.begin(), wanted.end(), i) != wanted.end();
            if (!used && piece.Length() == names[static_cast<std::size_t>(i)].Length() &&
                piece.CompareNoCase(0, names[static_cast<std::size_t>(i)]) == 0)
                found = i;
        }
        if (found < 0) break;
        wanted.push_back(found);
        start = comma + 1;
    }
    if (n == 0 || static_cast<int32_t>(wanted.size()) != n) return KParameterInt::ParseText(text);
    KItemOrder order;
    order.SetCount(n);
    for (int32_t p = 0; p < n; ++p) {
        int32_t at = p;
        while (order.At(at) != wanted[static_cast<std::size_t>(p)]) ++at;
        order.Move(at, p);
    }
    return static_cast<double>(order.GetCode()) / KItemOrder::kMaxCode;
}

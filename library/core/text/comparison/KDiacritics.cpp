#include "core/text/comparison/KDiacritics.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr KDiacriticPair kTable[] = {
#include "core/text/comparison/KDiacriticTable.inc"
};

static_assert(std::size(kTable) == 988, "regenerate KDiacriticTable.inc");

}  // namespace

std::span<const KDiacriticPair> DiacriticTable() noexcept { return {kTable, std::size(kTable)}; }

char16_t StripDiacriticSlow(char16_t ch) noexcept {
    const auto* end = std::end(kTable);
    const auto* it = std::lower_bound(std::begin(kTable), end, ch,
                                      [](const KDiacriticPair& row, char16_t key) { return row.character < key; });
    return (it != end && it->character == ch) ? it->base : ch;
}

#include "io/files/listing/KNaturalNameOrder.h"

#include "core/text/comparison/KDiacritics.h"
#include "core/text/formatting/KCharacterClass.h"

int32_t CompareNamesNatural(const KStringBase& a, const KStringBase& b) {
    const int32_t na = a.Length();
    const int32_t nb = b.Length();
    int32_t i = 0;
    int32_t j = 0;
    while (i < na && j < nb) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Compare the runs by value without converting them (any length):
            // skip leading zeros, then the longer run is larger, then digits.
            int32_t si = i, sj = j;
            while (si < na && a[si] == u'0') ++si;
            while (sj < nb && b[sj] == u'0') ++sj;
            int32_t ei = si, ej = sj;
            while (ei < na && IsDigit(a[ei])) ++ei;
            while (ej < nb && IsDigit(b[ej])) ++ej;
            if (ei - si != ej - sj) return (ei - si) < (ej - sj) ? -1 : 1;
            for (int32_t k = 0; k < ei - si; ++k)
                if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const char16_t x = FoldCharacter(a[i]);
        const char16_t y = FoldCharacter(b[j]);
        if (x != y) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
        ++i;
        ++j;
    }
    if (i < na) return 1;
    if (j < nb) return -1;
    return 0;
}

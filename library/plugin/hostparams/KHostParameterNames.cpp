#include "plugin/hostparams/KHostParameterNames.h"

#include "core/text/comparison/KDiacritics.h"
#include "core/text/formatting/KCharacterClass.h"

#include <algorithm>
#include <climits>

namespace hostnames {

namespace {

const KString kDash(" - ");

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsWordChar(char16_t c) { return IsAsciiLetter(c) || IsDigit(c); }
char16_t FoldWordChar(char16_t c) { return FoldAsciiCase(StripDiacritic(c)); }

bool WordsEqual(const KString& a, const KString& b) {
    if (a.Length() != b.Length()) return false;
    for (int32_t i = 0; i < a.Length(); ++i) {
        if (FoldWordChar(a.At(i)) != FoldWordChar(b.At(i))) return false;
    }
    return true;
}

// True when name starts with prefix, letter case ignored.
bool StartsWithNoCase(const KString& name, const KString& prefix) {
    return name.Length() >= prefix.Length() && name.CompareNoCase(0, prefix, 0, prefix.Length()) == 0;
}

bool EqualsNoCase(const KString& a, const char* b) {
    const KString other = KString::FromLatin1(b);
    return a.Length() == other.Length() && a.CompareNoCase(0, other) == 0;
}

// "Value", "MaxValue" and "Range" of a modulator or multiparameter are now
// its first parameter's.
KString FirstParameterName(const KString& rest) {
    if (EqualsNoCase(rest, "Value")) return KString("Parameter 1 Value");
    if (EqualsNoCase(rest, "MaxValue")) return KString("Parameter 1 MaxValue");
    if (EqualsNoCase(rest, "Range")) return KString("Parameter 1 Range");
    return rest;
}

}  // namespace

KString ShortHostName(const KString& name) {
    const int32_t d = name.FindLastNoCase(kDash);
    if (d < 0) return name;
    KString result = name.Mid(d + 3);
    result.Append(KString(" ("));
    result.Append(name.Mid(0, d));
    result.AppendChar(u')');
    return result;
}

KString ChildCustomHostName(const KString& name, const KString& custom) {
    const int32_t d = name.FindLastNoCase(kDash);
    if (d < 0) return name;
    KString text = name.Mid(0, d + 3);
    text.Append(custom);
    int32_t at = 0;
    while ((at = text.FindNoCase(kDash, at)) >= 0) {
        text.ReplaceRange(at, 3, KString(" "));
        at += 1;
    }
    return text;
}

void SplitNameWords(const KString& text, bool joinNumbers, std::vector<KString>& words) {
    words.clear();
    const int32_t n = text.Length();
    int32_t i = 0;
    while (i < n) {
        while (i < n && !IsWordChar(text.At(i))) ++i;
        if (i >= n) break;
        int32_t end = i;
        while (end < n && IsWordChar(text.At(end))) ++end;
        KString word = text.Mid(i, end - i);
        i = end;
        if (joinNumbers) {
            for (;;) {
                int32_t start = i;
                while (start < n && !IsWordChar(text.At(start))) ++start;
                if (start >= n || !IsDigit(text.At(start))) break;
                int32_t stop = start;
                while (stop < n && IsDigit(text.At(stop))) ++stop;
                if (stop < n && IsAsciiLetter(text.At(stop))) break;
                word.AppendChar(u' ');
                word.Append(text.Mid(start, stop - start));
                i = stop;
            }
        }
        words.push_back(word);
    }
}

int32_t NameSimilarity(const std::vector<KString>& a, const std::vector<KString>& b) {
    const int64_t sa = static_cast<int64_t>(a.size());
    const int64_t sb = static_cast<int64_t>(b.size());
    int64_t m = 0;
    for (const KString& word : a) {
        if (std::any_of(b.begin(), b.end(), [&](const KString& other) { return WordsEqual(word, other); })) ++m;
    }
    if (m == sa || m == sb) return static_cast<int32_t>(INT32_MAX - std::max(sb - m, sa - m));
    int64_t score = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::size_t j = 0;
        while (j < b.size()) {
            if (WordsEqual(a[i], b[j])) {
                std::size_t k = 0;
                while (i + k < a.size() && j + k < b.size() && WordsEqual(a[i + k], b[j + k])) ++k;
                score += 16384 * static_cast<int64_t>(k * k);
                j += k;
            } else {
                const int32_t limit = std::min(a[i].Length(), b[j].Length());
                int32_t common = 0;
                while (common < limit && a[i].At(common) == b[j].At(common)) ++common;
                score += common;
                ++j;
            }
        }
    }
    // A contained list scores INT32_MAX minus a small count; a sum must stay below.
    return static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX / 2));
}

bool MoveBracketsToWordStart(KString& name) {
    bool moved = false;
    for (;;) {
        const int32_t x = name.FindChar(u'(');
        if (x < 0) break;
        const int32_t z = name.FindChar(u')', x + 1);
        if (z < 0) break;
        const KString inner = name.Mid(x + 1, z - x - 1);
        int32_t w = 0;
        for (int32_t p = x - 1; p >= 1; --p) {
            const char16_t c = name.At(p);
            if (name.At(p - 1) <= 32 && c >= u'A' && c <= u'Z') {
                w = p;
                break;
            }
        }
        const int32_t from = std::max(x - 1, 0);
        name.Delete(from, z - from + 1);
        KString insert = inner;
        insert.AppendChar(u' ');
        name.ReplaceRange(std::min(w, name.Length()), 0, insert);
        moved = true;
    }
    return moved;
}

void ApplySectionRenames(KString& name) {
    const KString band("Equalizer band");
    int32_t at = 0;
    while ((at = name.FindNoCase(band, at)) >= 0) {
        name.ReplaceRange(at, band.Length(), KString("EQ"));
        at += 2;
    }
    const KString velocity(" - Velocity max");
    const int32_t n = name.Length();
    if (n >= velocity.Length() && name.CompareNoCase(n - velocity.Length(), velocity) == 0) {
        name.ReplaceRange(n - 12, 12, KString("Enable"));
    }
    MoveBracketsToWordStart(name);
    const KString controller("MIDI controllers - Controller ");
    const KString note("MIDI note controllers - Note controller ");
    if (StartsWithNoCase(name, controller)) {
        name.ReplaceRange(0, controller.Length(), KString("MIDI controllers - "));
    } else if (StartsWithNoCase(name, note)) {
        name.ReplaceRange(0, note.Length(), KString("MIDI note controllers - "));
    }
}

void ApplyModulatorRenames(KString& name) {
    const KString multi("MultiParameter ");
    const int32_t at = name.FindNoCase(multi);
    if (at >= 0) {
        name.ReplaceRange(at, multi.Length(), KString("Param "));
        if (at == 0 && name.Length() > 9) name.ReplaceRange(0, 0, KString("MultiParameters - "));
    }
    const KString lfo("LFO ");
    const KString modulatorsLfo("Modulators - LFO ");
    int32_t prefix = 0;
    if (StartsWithNoCase(name, lfo)) {
        prefix = lfo.Length();
    } else if (StartsWithNoCase(name, modulatorsLfo)) {
        prefix = modulatorsLfo.Length();
    } else {
        return;
    }
    KString rest = name.Mid(prefix);
    int32_t i = 0;
    bool negative = false;
    if (i < rest.Length() && rest.At(i) == u'-') {
        negative = true;
        ++i;
    }
    int64_t number = 0;
    while (i < rest.Length() && IsDigit(rest.At(i)) && number < 1000000000)
        number = number * 10 + (rest.At(i++) - u'0');
    if (negative) number = -number;
    rest.Delete(0, number < 10 ? 4 : 5);
    KString result("Modulators - Mod ");
    result.Append(KString::FromInteger(number));
    result.Append(kDash);
    result.Append(FirstParameterName(rest));
    name = result;
}

bool ApplyMultiParameterValueRename(KString& name) {
    const KString marker("MultiParameters - Param ");
    const int32_t at = name.Find(marker);
    if (at < 0) return false;
    int32_t i = at + marker.Length();
    while (i < name.Length() && IsDigit(name.At(i))) ++i;
    i = std::min(i + 3, name.Length());
    const KString rest = name.Mid(i);
    const KString renamed = FirstParameterName(rest);
    if (renamed.Length() == rest.Length() && renamed.Find(rest) == 0) return false;
    name.ReplaceRange(i, name.Length() - i, renamed);
    return true;
}

bool ApplyBandEqGroupRename(KString& name) {
    const KString band("EQ ");
    for (int32_t at = name.Find(band); at >= 0; at = name.Find(band, at + 1)) {
        // A segment of its own ("EQ 3" at the start or behind " - ") with a
        // band number behind it.
        if (at + 3 >= name.Length() || !IsDigit(name.At(at + 3))) continue;
        if (at != 0 && (at < 3 || name.CompareNoCase(at - 3, kDash, 0, 3) != 0)) continue;
        // The segment before: a follower's side-chain bands keep their
        // name, and a name that has the group already needs nothing.
        const int32_t end = at - 3;
        int32_t begin = end >= 3 ? name.FindLastNoCase(kDash, end - 3) : -1;
        begin = begin < 0 ? 0 : begin + 3;
        const KString previous = end > begin ? name.Mid(begin, end - begin) : KString();
        if (StartsWithNoCase(previous, KString("Follower ")) || EqualsNoCase(previous, "Eq")) continue;
        name.ReplaceRange(at, 0, KString("Eq - "));
        return true;
    }
    return false;
}

}  // namespace hostnames

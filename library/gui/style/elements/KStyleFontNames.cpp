#include "gui/style/elements/KStyleFontNames.h"

#include "core/containers/KKeywordTable.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

namespace {

constexpr const char* kStyleFontNames[] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};

const KKeywordTable<8>& StyleFontKeywords() {
    static const KKeywordTable<8> table(kStyleFontNames);
    return table;
}

}  // namespace

int32_t StyleFontIndexOf(const KString& name) {
    if (name.Length() == 0) return -1;
    return StyleFontKeywords().IndexOf(name);
}

int32_t ReadFontName(KXmlNode& node, const char* attribute, int32_t fallback) {
    if (!node.HasAttribute(KXmlName(KString::FromLatin1(attribute)))) return fallback;
    const int32_t index = StyleFontIndexOf(node.GetAttribute().GetString());
    return index < 0 ? 0 : index;
}

double KStateAlphaFactors::For(uint8_t paintState) const {
    double f = 1.0;
    if ((paintState & 1u) == 0) f *= disabled;
    if ((paintState & 2u) != 0) f *= focused;
    if ((paintState & 4u) != 0) f *= highlighted;
    if ((paintState & 8u) != 0) f *= clicked;
    return f;
}

uint8_t KStateAlphaFactors::Scale(int32_t alpha, uint8_t paintState) const {
    const double a = std::min(255.0, alpha * For(paintState));
    // NaN and negative factors (a broken style file) give a transparent mark.
    if (!(a > 0.0)) return 0;
    return static_cast<uint8_t>(a);
}

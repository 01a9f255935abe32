#include "dsp/eq/FormatValue2.h"

#include <cmath>

#include "core/text/formatting/KStringFormatter.h"

KString& FormatValue2(KString& text, double width) {
    text = KStringFormatter::Format("{0;.2}", 20.0 - 19.95 * std::sqrt(std::sqrt(width)));
    return text;
}

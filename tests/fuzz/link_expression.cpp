// Expression texts come from presets, stored states and the user's typing:
// any text must compile or be refused with one of the parser's messages
// (naming the text as it was parsed), and every compiled tree must evaluate
// without fault; mapped through a link, every result is a position 0..1.
#include "core/errors/KException.h"
#include "modulation/expressions/KExpressionParser.h"
#include "modulation/expressions/KExpressionVariables.h"
#include "modulation/links/ParameterLink.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool Wraps(const std::string& message, const std::string& head, const std::string& inner, const std::string& tail) {
    return message == head + inner + tail;
}

// One of the parser's messages, with text as its {0} (or {1}).
bool IsParserMessage(const std::string& message, const std::string& text) {
    if (message == "Invalid floating point number.") return true;
    for (const char* tail :
         {"' is empty.", "' could not be completely parsed.", "' terminated before ending.", "' is nested too deeply."})
        if (Wraps(message, "Expression '", text, tail)) return true;
    if (Wraps(message, "Invalid function in '", text, "'.")) return true;
    const std::string head = "Not enough arguments for '";
    const std::string tail = "' in '" + text + "'.";
    return message.size() > head.size() + tail.size() && message.compare(0, head.size(), head) == 0 &&
           message.compare(message.size() - tail.size(), tail.size(), tail) == 0;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const KString text = KString::FromLatin1(std::string_view(reinterpret_cast<const char*>(data), size));
    KString prepared = text;
    prepared.RemoveWhitespace();

    double x = 0.0;
    double p1 = 0.25;
    KExpressionVariables variables;
    variables.Add(KString("x"), &x);
    variables.Add(KString("p1"), &p1);
    try {
        const auto tree = ParseExpression(text, variables);
        for (const double at : {0.0, 0.5, 1.0, -3.0}) {
            x = at;
            (void)tree->Evaluate(variables);
        }
    } catch (const KException& e) { Check(IsParserMessage(e.Message().ToUtf8(), prepared.ToUtf8())); }

    for (const bool post : {false, true}) {
        ParameterLink link(nullptr);
        link.SetRangeMode(static_cast<int32_t>(size % 6));
        link.SetValue(0.3);
        link.SetMaxValue(0.9);
        link.SetRange(0.5);
        link.SetExpressionText(text);
        link.SetExpressionEnabled(true);
        link.SetPostProcess(post);
        try {
            link.CompileExpression(false);
        } catch (const KException&) {}
        for (const double at : {0.0, 0.25, 1.0}) {
            const double y = link.MapValue(at, &link, true);
            Check(std::isfinite(y) && y >= 0.0 && y <= 1.0);
            const double m = link.MapMeterValue(at);
            Check(std::isfinite(m) && m >= 0.0 && m <= 1.0);
        }
    }
    return 0;
}

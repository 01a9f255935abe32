#pragma once
// KValueTextFormatter: the value text of a multiparameter in value mode
// "Expression". A template such as "Amount {x;percents}" is the static text
// with pieces {expression;format} inserted; an inverse expression turns a
// typed number back into a value. Both read the variables "x" and "SR".
//
// Threads: Format and Parse share the variable table, so one lock guards
// the whole formatter; it is taken only by text requests, never by the
// audio thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/strings/KString.h"
#include "modulation/expressions/KExpressionNode.h"
#include "modulation/expressions/KExpressionVariables.h"
#include "platform/system/PlatformSlimLock.h"

class KValueTextFormatter {
public:
    KValueTextFormatter();
    KValueTextFormatter(const KValueTextFormatter&) = delete;
    KValueTextFormatter& operator=(const KValueTextFormatter&) = delete;

    // The template's text at x. A template that does not parse shows the
    // parser's message ("Missing '}'", a compile error) as its whole text;
    // it is parsed again only when it changes (letter case aside).
    KString Format(const KString& templateText, double x, double sampleRate);
    // The inverse expression of the typed number, limited to 0..1; without
    // a compiled inverse, the number itself.
    double Parse(const KString& inverseText, const KString& text, double sampleRate);

private:
    struct Piece {
        std::unique_ptr<KExpressionNode> expression;
        int32_t position;
        int32_t decimals;
        int32_t kind;
    };

    void ParseTemplate(const KString& templateText);

    KString cachedTemplate_;
    KString cachedInverse_;
    bool parsed_ = false;
    bool compiledInverse_ = false;
    double x_ = 0.0;
    double sampleRate_ = 0.0;
    KExpressionVariables variables_;
    KString staticText_;
    std::vector<Piece> pieces_;
    std::unique_ptr<KExpressionNode> inverse_;
    platform::PlatformSlimLock lock_{};
};

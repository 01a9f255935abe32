#include "modulation/valuetext/KValueTextFormatter.h"

#include <algorithm>
#include <cmath>

#include "core/containers/KKeywordTable.h"
#include "core/errors/KException.h"
#include "core/locks/KSlimLockGuard.h"
#include "core/text/formatting/KValueText.h"
#include "modulation/expressions/KExpressionParser.h"

namespace {

const char* const kFormatWords[10] = {"",      "percents",  "volume", "panorama", "time",
                                      "phase", "frequency", "note",   "cents",    "noteandcents"};

const KKeywordTable<10>& FormatWords() {
    static const KKeywordTable<10> table(kFormatWords);
    return table;
}

bool IsDecimalWord(const KString& word) {
    for (int32_t i = 0; i < word.Length(); ++i)
        if (!((word.At(i) >= '0' && word.At(i) <= '9') || word.At(i) == '-')) return false;
    return true;
}

// An optional '-', then the digits up to the first other character; 0..10.
int32_t DecimalCount(const KString& word) {
    int32_t i = 0;
    const bool negative = word.Length() > 0 && word.At(0) == '-';
    if (negative) ++i;
    int64_t n = 0;
    for (; i < word.Length() && word.At(i) >= '0' && word.At(i) <= '9'; ++i)
        n = std::min<int64_t>(n * 10 + (word.At(i) - '0'), 1000);
    return static_cast<int32_t>(std::clamp<int64_t>(negative ? -n : n, 0, 10));
}

KString FormatKind(int32_t kind, int32_t decimals, double v) {
    switch (kind) {
    case 1: return FormatPercent(v);
    case 2: return FormatAmplitudeDb(v);
    case 3: return FormatPan(v);
    case 4: return FormatTimeMs(v);
    case 5: return FormatPhase(v);
    case 6: return FormatFrequency(v);
    case 7: return FormatFrequencyAsNote(std::max(v, 1.0));
    case 8: return FormatFrequencyCents(std::max(v, 1.0));
    case 9: return FormatFrequencyAsNoteCents(std::max(v, 1.0));
    default: return KString::FromDouble(v, decimals);
    }
}

}  // namespace

KValueTextFormatter::KValueTextFormatter() {
    variables_.Add(KString("x"), &x_);
    variables_.Add(KString("SR"), &sampleRate_);
}

void KValueTextFormatter::ParseTemplate(const KString& templateText) {
    cachedTemplate_ = templateText;
    parsed_ = true;
    pieces_.clear();
    try {
        KString work = templateText;
        int32_t start = 0;
        for (;;) {
            const int32_t open = work.Find(KString("{"), start);
            if (open < 0) break;
            const int32_t close = work.Find(KString("}"), open);
            if (close < 0) throw KException("Missing '}'", KException::InvalidData);
            const KString inner = work.Mid(open + 1, close - open - 1);
            work = work.Mid(0, open) + work.Mid(close + 1);
            start = open;
            Piece piece{nullptr, open, 2, 0};
            KString expression = inner;
            const int32_t semicolon = inner.Find(KString(";"));
            if (semicolon >= 0) {
                expression = inner.Mid(0, semicolon);
                const KString word = inner.Mid(semicolon + 1);
                if (IsDecimalWord(word)) {
                    piece.decimals = DecimalCount(word);
                } else {
                    piece.kind = std::max(0, FormatWords().IndexOf(word));
                }
            }
            piece.expression = ParseExpression(expression, variables_);
            pieces_.push_back(std::move(piece));
        }
        std::reverse(pieces_.begin(), pieces_.end());
        staticText_ = work;
    } catch (const KException& e) {
        staticText_ = e.Message();
        pieces_.clear();
    }
}

KString KValueTextFormatter::Format(const KString& templateText, double x, double sampleRate) {
    KSlimExclusiveHold hold(lock_);
    if (!parsed_ || templateText.CompareNoCase(0, cachedTemplate_) != 0) ParseTemplate(templateText);
    if (pieces_.empty()) return staticText_;
    sampleRate_ = sampleRate;
    x_ = x;
    KString text = staticText_;
    for (const Piece& piece : pieces_) {
        const double v = piece.expression->Evaluate(variables_);
        const int32_t at = std::min(piece.position, text.Length());
        text = text.Mid(0, at) + FormatKind(piece.kind, piece.decimals, v) + text.Mid(at);
    }
    return text;
}

double KValueTextFormatter::Parse(const KString& inverseText, const KString& text, double sampleRate) {
    KSlimExclusiveHold hold(lock_);
    if (!compiledInverse_ || inverseText.CompareNoCase(0, cachedInverse_) != 0) {
        cachedInverse_ = inverseText;
        compiledInverse_ = true;
        inverse_.reset();
        try {
            if (!inverseText.IsEmpty()) inverse_ = ParseExpression(inverseText, variables_);
        } catch (const KException&) {
            // Not compiling: the typed number is taken as it is.
        }
    }
    const double number = text.ToDouble();
    if (inverse_ == nullptr) return number;
    sampleRate_ = sampleRate;
    x_ = number;
    const double v = inverse_->Evaluate(variables_);
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

#include "modulation/links/ParameterExpression.h"

#include "modulation/expressions/KExpressionParser.h"
#include "modulation/links/KLinkVariableSource.h"
#include "modulation/links/ParameterLink.h"
#include "plugin/parameters/base/KParameter.h"

void ParameterExpression::Compile(const KString& text) {
    KString prepared = text;
    prepared.TrimLeft();
    prepared.TrimRight();
    prepared.MakeLower();
    variables_.Clear();
    tokens_.clear();
    root_.reset();
    if (prepared == "x") {
        identity_ = true;
        compiledText_ = text;
        return;
    }
    ScanTokens(prepared);
    variables_.Resize(GetTokenCount() + 1);
    variables_.Add(KString("x"), &x_);
    for (const Token& token : tokens_) variables_.Add(prepared.Mid(token.start, token.length), &token.value);
    root_ = ParseExpression(prepared, variables_);
    identity_ = false;
    compiledText_ = text;
}

void ParameterExpression::ScanTokens(const KString& prepared) {
    const int32_t n = prepared.Length();
    int32_t s = 0;
    for (;;) {
        const int32_t h = prepared.FindChar(u'p', s);
        if (h < 0) return;
        // An optional '-' and digits, within the four characters after the p.
        const int32_t end = h + 1 + 4 < n ? h + 1 + 4 : n;
        int32_t i = h + 1;
        bool negative = false;
        if (i < end && prepared.At(i) == u'-' && i + 1 < end && prepared.At(i + 1) >= u'0' &&
            prepared.At(i + 1) <= u'9') {
            negative = true;
            ++i;
        }
        int32_t number = 0;
        bool digits = false;
        while (i < end && prepared.At(i) >= u'0' && prepared.At(i) <= u'9') {
            number = number * 10 + (prepared.At(i) - u'0');
            digits = true;
            ++i;
        }
        const int32_t c = digits ? i - (h + 1) : 0;
        if (negative) number = -number;
        const int32_t multi = h > 0 && prepared.At(h - 1) == u'm' ? 1 : 0;
        const int32_t index = c > 0 ? number - 1 : -1;
        bool known = false;
        for (const Token& t : tokens_)
            if (t.index == index && t.multiParameter == multi) known = true;
        if (!known) tokens_.push_back(Token{h - multi, c + 1 + multi, index, multi, 0.0});
        s = h + 1 + c;
    }
}

void ParameterExpression::RefreshVariables(const KLinkVariableSource& source) {
    for (Token& token : tokens_) {
        token.value = 0.0;
        if (token.index < 0) continue;
        if (token.multiParameter != 0) {
            if (token.index < source.GetMultiParameterCount()) token.value = source.GetMultiParameterValue(token.index);
        } else if (token.index < source.GetLinkCount()) {
            const ParameterLink* link = source.GetLink(token.index);
            const KParameter* target = link != nullptr ? link->GetTarget() : nullptr;
            if (target != nullptr) token.value = target->GetNormalizedValue();
        }
    }
}

double ParameterExpression::Evaluate(double x) {
    if (identity_ || root_ == nullptr) return x;
    x_ = x;
    return root_->Evaluate(variables_);
}

#include "modulation/expressions/KExpressionParser.h"

#include <vector>

#include "core/errors/KException.h"
#include "core/text/formatting/KCharacterClass.h"
#include "core/text/formatting/KStringFormatter.h"
#include "modulation/expressions/KExpressionFunction.h"
#include "modulation/expressions/KExpressionVariables.h"

namespace {

using NodePtr = std::unique_ptr<KExpressionNode>;

[[noreturn]] void Fail(const KString& format, const KString& text) {
    throw KException(KStringFormatter::Format(format, text), KException::InvalidData);
}

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// One parenthesis level: operands and pending operator rows.
struct Level {
    std::vector<NodePtr> operands;
    std::vector<int32_t> operators;
    bool afterOperator = false;
};

void Push(Level& level, NodePtr node, const KString& text) {
    if (node->Depth() > kMaxExpressionDepth) Fail("Expression '{0}' is nested too deeply.", text);
    level.operands.push_back(std::move(node));
}

// Builds every pending operator whose priority is at most priority. Waiting
// for a unary operand, a one-operand operator without its operand stays.
void ReduceOperators(const KString& text, Level& level, bool waitUnary, int32_t priority) {
    while (!level.operators.empty()) {
        const int32_t row = level.operators.back();
        const KExpressionFunction& f = GetExpressionFunction(row);
        if (f.priority > priority) return;
        const int32_t available = static_cast<int32_t>(level.operands.size());
        if (available < f.arity) {
            if (waitUnary && f.arity < 2) return;
            throw KException(KStringFormatter::Format(KString("Not enough arguments for '{0}' in '{1}'."),
                                                      KString::FromLatin1(f.name), text),
                             KException::InvalidData);
        }
        NodePtr children[3];
        for (int32_t i = 0; i < f.arity; ++i) children[i] = std::move(level.operands[available - f.arity + i]);
        level.operands.resize(static_cast<size_t>(available - f.arity));
        level.operators.pop_back();
        Push(level, std::make_unique<KExpressionOperator>(row, children, f.arity), text);
    }
}

// The row a token names (rows 0 and 1 only where an operand is expected), or -1.
int32_t FindRow(const KString& token, const Level& level) {
    const bool unaryAllowed = level.operands.empty() || level.afterOperator;
    for (int32_t row = 0; row < kExpressionFunctionCount; ++row) {
        if ((row == kExpressionUnaryMinus || row == kExpressionNot) && !unaryAllowed) continue;
        if (ExpressionNameIs(token, GetExpressionFunction(row).name)) return row;
    }
    return -1;
}

NodePtr ParseLevel(const KString& text, const KExpressionVariables& variables, int32_t& pos, int32_t nesting);

// A number: digits and '.', with an exponent only in the signed form e+N / e-N.
NodePtr ReadNumber(const KString& text, int32_t& pos) {
    const int32_t start = pos;
    const int32_t n = text.Length();
    ++pos;
    while (pos < n && (IsDigit(text.At(pos)) || text.At(pos) == u'.')) ++pos;
    if (pos < n && (text.At(pos) == u'e' || text.At(pos) == u'E')) {
        const char16_t sign = text.At(pos + 1);
        if (sign != u'+' && sign != u'-')
            throw KException(KString("Invalid floating point number."), KException::InvalidData);
        pos += 2;
        while (pos < n && IsDigit(text.At(pos))) ++pos;
    }
    return std::make_unique<KExpressionConstant>(text.Mid(start, pos - start).ToDouble());
}

void PushRowOrName(const KString& text, const KString& token, const KExpressionVariables& variables, Level& level,
                   int32_t& pos, int32_t nesting) {
    const int32_t row = FindRow(token, level);
    if (row < 0) {
        const int32_t index = variables.Find(token);
        if (index >= 0)
            Push(level, std::make_unique<KExpressionVariable>(index), text);
        else
            Push(level, std::make_unique<KExpressionConstant>(0.0), text);
        level.afterOperator = false;
        return;
    }
    const KExpressionFunction& f = GetExpressionFunction(row);
    ReduceOperators(text, level, true, f.priority);
    if (f.arity != 0) level.operators.push_back(row);
    if (!f.named) {
        level.afterOperator = true;
        return;
    }
    if (text.At(pos) != u'(') Fail("Invalid function in '{0}'.", text);
    ++pos;
    for (int32_t i = 0; i < f.arity; ++i) Push(level, ParseLevel(text, variables, pos, nesting + 1), text);
    level.afterOperator = false;
}

NodePtr ParseLevel(const KString& text, const KExpressionVariables& variables, int32_t& pos, int32_t nesting) {
    if (nesting > kMaxExpressionDepth) Fail("Expression '{0}' is nested too deeply.", text);
    Level level;
    const int32_t n = text.Length();
    while (pos < n) {
        const char16_t c = text.At(pos);
        if (c == u'(') {
            ++pos;
            Push(level, ParseLevel(text, variables, pos, nesting + 1), text);
            level.afterOperator = false;
        } else if (c == u')' || c == u',') {
            ++pos;
            break;
        } else if (IsDigit(c) || (c == u'-' && level.afterOperator && IsDigit(text.At(pos + 1)))) {
            Push(level, ReadNumber(text, pos), text);
            level.afterOperator = false;
        } else if (IsLetter(c)) {
            const int32_t start = pos;
            while (pos < n && (IsLetter(text.At(pos)) || IsDigit(text.At(pos)))) ++pos;
            const KString name = text.Mid(start, pos - start);
            double value = 0.0;
            if (FindExpressionConstant(name, value)) {
                Push(level, std::make_unique<KExpressionConstant>(value), text);
                level.afterOperator = false;
            } else {
                PushRowOrName(text, name, variables, level, pos, nesting);
            }
        } else {
            const int32_t start = pos++;
            while (pos < n) {
                const char16_t d = text.At(pos);
                if (IsLetter(d) || IsDigit(d) || d == u'!' || d == u'(' || d == u'-' || d == u',') break;
                ++pos;
            }
            PushRowOrName(text, text.Mid(start, pos - start), variables, level, pos, nesting);
        }
    }
    ReduceOperators(text, level, false, 65535);
    if (level.operands.empty()) Fail("Expression '{0}' is empty.", text);
    if (level.operands.size() > 1 || !level.operators.empty())
        Fail("Expression '{0}' could not be completely parsed.", text);
    return std::move(level.operands.front());
}

}  // namespace

std::unique_ptr<KExpressionNode> ParseSubexpression(const KString& text, const KExpressionVariables& variables,
                                                    int32_t& pos) {
    return ParseLevel(text, variables, pos, 0);
}

std::unique_ptr<KExpressionNode> ParseExpression(const KString& text, const KExpressionVariables& variables) {
    KString prepared = text;
    prepared.RemoveWhitespace();
    int32_t pos = 0;
    NodePtr root = ParseSubexpression(prepared, variables, pos);
    if (pos < prepared.Length()) Fail("Expression '{0}' terminated before ending.", prepared);
    return root;
}

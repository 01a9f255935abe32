#pragma once
// ParameterExpression: the compiled expression of a parameter link. The
// variables are "x" (the value being mapped) and one per distinct pN or mpN
// that the text mentions; a bare "p" (also the p inside "exp" or "pow")
// becomes a variable that always reads 0. A text that is "x" (blanks around
// and letter case aside) compiles to the identity, which links skip.
//
// The variable table points into this object, so it never moves: it lives
// behind a pointer of its link and is built once per text (a new text gets
// a new object; see ParameterLink::CompileExpression). The owner's lock
// guards Evaluate and RefreshVariables; neither allocates.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/strings/KString.h"
#include "modulation/expressions/KExpressionNode.h"
#include "modulation/expressions/KExpressionVariables.h"

class KLinkVariableSource;

class ParameterExpression {
public:
    // One pN or mpN of the text.
    struct Token {
        int32_t start;           // position in the prepared (trimmed, lower-case) text
        int32_t length;          // characters, "mp" included
        int32_t index;           // N - 1; -1 when no number follows the p
        int32_t multiParameter;  // 1 for mpN, 0 for pN
        double value;
    };

    ParameterExpression() = default;
    ParameterExpression(const ParameterExpression&) = delete;
    ParameterExpression& operator=(const ParameterExpression&) = delete;

    // Builds variables and tree for text; throws the parser's KException.
    // Meant for a fresh object: after a failure the object is not to be used.
    void Compile(const KString& text);
    // Sets every token's value from the source (0 for references outside it).
    void RefreshVariables(const KLinkVariableSource& source);
    // The tree's value at x; x itself for the identity.
    double Evaluate(double x);

    bool IsIdentity() const { return identity_; }
    const KString& GetCompiledText() const { return compiledText_; }
    int32_t GetTokenCount() const { return static_cast<int32_t>(tokens_.size()); }
    const Token& GetToken(int32_t index) const { return tokens_[static_cast<size_t>(index)]; }
    const KExpressionVariables& GetVariables() const { return variables_; }

private:
    void ScanTokens(const KString& prepared);

    KExpressionVariables variables_;
    std::vector<Token> tokens_;
    double x_ = 0.0;
    KString compiledText_;
    std::unique_ptr<KExpressionNode> root_;
    bool identity_ = true;
};

#include "modulation/expressions/KExpressionNode.h"

#include <algorithm>

#include "modulation/expressions/KExpressionFunction.h"
#include "modulation/expressions/KExpressionVariables.h"

double KExpressionVariable::Evaluate(const KExpressionVariables& variables) const { return variables.Value(index_); }

namespace {

int32_t DepthOver(std::unique_ptr<KExpressionNode> children[], int32_t count) {
    int32_t deepest = 0;
    for (int32_t i = 0; i < count; ++i) deepest = std::max(deepest, children[i]->Depth());
    return deepest + 1;
}

}  // namespace

KExpressionOperator::KExpressionOperator(int32_t row, std::unique_ptr<KExpressionNode> children[], int32_t count)
    : KExpressionNode(DepthOver(children, count)), row_(row) {
    for (int32_t i = 0; i < count; ++i) children_[i] = std::move(children[i]);
}

double KExpressionOperator::Evaluate(const KExpressionVariables& variables) const {
    const KExpressionFunction& f = GetExpressionFunction(row_);
    switch (f.arity) {
    case 1: return f.one(children_[0]->Evaluate(variables));
    case 2: {
        const double b = children_[1]->Evaluate(variables);
        const double a = children_[0]->Evaluate(variables);
        return f.two(a, b);
    }
    default: {
        const double c = children_[2]->Evaluate(variables);
        const double b = children_[1]->Evaluate(variables);
        const double a = children_[0]->Evaluate(variables);
        return f.three(a, b, c);
    }
    }
}

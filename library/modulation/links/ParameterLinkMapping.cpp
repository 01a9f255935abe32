// The value mapping of ParameterLink: source position to target position,
// and back for Meter multiparameters.
#include <cmath>

#include "core/locks/KSlimLockGuard.h"
#include "modulation/links/KLinkVariableSource.h"
#include "modulation/links/ParameterLink.h"

double ParameterLink::ApplyExpression(double x) {
    if (!expressionEnabled_) return x;
    KSlimExclusiveHold hold(expressionLock_);
    if (expression_ == nullptr || expression_->IsIdentity()) return x;
    return expression_->Evaluate(x);
}

double ParameterLink::MapShapeAndRange(double x) {
    if (shapeEnabled_) x = ShapeValue(x);
    double b = 2.0 * x - 1.0;
    if (invert_) b = -b;
    return ApplyLinkRange(rangeMode_, GetValue(), GetRange(), GetMaxValue(), b);
}

double ParameterLink::MapValue(double x, const ParameterLink* firstLink, bool isFirst) {
    if (shapeEnabled_) x = ShapeValue(x);
    if (!postProcess_) x = ClampUnit(ApplyExpression(x));
    double b = 2.0 * x - 1.0;
    if (invert_) b = -b;
    const ParameterLink& source = !isFirst && useFirstRange_ && firstLink != nullptr ? *firstLink : *this;
    double y = ApplyLinkRange(source.rangeMode_, source.GetValue(), source.GetRange(), source.GetMaxValue(), b);
    if (postProcess_) y = ClampUnit(ApplyExpression(y));
    return y;
}

double ParameterLink::MapMeterValue(double x) {
    if (!postProcess_) x = ClampUnit(ApplyExpression(x));
    double y = MeterRange(x);
    if (postProcess_) y = ClampUnit(ApplyExpression(y));
    return y;
}

double ParameterLink::MapMeterValueByExpression(double x, const KLinkVariableSource& variables) {
    KSlimExclusiveHold hold(expressionLock_);
    const bool applies = ExpressionApplies();
    if (applies) expression_->RefreshVariables(variables);
    if (applies && !postProcess_) x = ClampUnit(expression_->Evaluate(x));
    double y = MeterRange(x);
    if (applies && postProcess_) y = ClampUnit(expression_->Evaluate(y));
    return y;
}

bool ParameterLink::RefreshExpressionVariables(const KLinkVariableSource& variables) {
    if (!expressionEnabled_) return false;
    KSlimExclusiveHold hold(expressionLock_);
    if (expression_ == nullptr || expression_->IsIdentity()) return false;
    expression_->RefreshVariables(variables);
    return true;
}

#pragma once
// The parser of the link expression language: operator precedence over an
// operand stack and an operator stack per parenthesis level.
//
// Syntax errors are KException (InvalidData) with one of these messages, {0}
// being the whole text being parsed:
//   "Expression '{0}' is empty."
//   "Expression '{0}' could not be completely parsed."
//   "Invalid function in '{0}'."
//   "Not enough arguments for '{0}' in '{1}'."   ({0} the operator)
//   "Invalid floating point number."
//   "Expression '{0}' terminated before ending." (ParseExpression only)
//   "Expression '{0}' is nested too deeply."      (more than kMaxExpressionDepth
//                                                  levels of nodes or brackets)
// Nothing half-built survives an error. Names that match no function,
// constant or variable read as 0.
#include <cstdint>
#include <memory>

#include "core/text/strings/KString.h"
#include "modulation/expressions/KExpressionNode.h"

class KExpressionVariables;

// Parses text (without blanks) from pos up to its end or up to a ')' or ','
// of this level, which is consumed; pos ends behind what was read.
std::unique_ptr<KExpressionNode> ParseSubexpression(const KString& text, const KExpressionVariables& variables,
                                                    int32_t& pos);

// Removes every character of code 32 or less, then parses the whole text.
std::unique_ptr<KExpressionNode> ParseExpression(const KString& text, const KExpressionVariables& variables);

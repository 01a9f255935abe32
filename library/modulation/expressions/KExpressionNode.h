#pragma once
// The compiled form of an expression text: a tree of nodes, each a constant,
// a variable (an index into the variable table it was parsed against) or an
// operator row of KExpressionFunction with one, two or three children.
//
// Evaluate walks the tree recursively and allocates nothing. Every operand is
// evaluated, right to left ("&&", "||" and the conditional skip none), which
// fixes the order in which "rand" draws. The depth of a tree is bounded by
// the parser (kMaxExpressionDepth), so the walk's stack use is bounded too.
#include <cstdint>
#include <memory>

class KExpressionVariables;

constexpr int32_t kMaxExpressionDepth = 200;

class KExpressionNode {
public:
    virtual ~KExpressionNode() = default;
    virtual double Evaluate(const KExpressionVariables& variables) const = 0;
    // 1 for a leaf, one more than the deepest child otherwise.
    int32_t Depth() const { return depth_; }

protected:
    explicit KExpressionNode(int32_t depth) : depth_(depth) {}

private:
    int32_t depth_;
};

class KExpressionConstant : public KExpressionNode {
public:
    explicit KExpressionConstant(double value) : KExpressionNode(1), value_(value) {}
    double Evaluate(const KExpressionVariables&) const override { return value_; }

private:
    double value_;
};

class KExpressionVariable : public KExpressionNode {
public:
    explicit KExpressionVariable(int32_t index) : KExpressionNode(1), index_(index) {}
    double Evaluate(const KExpressionVariables& variables) const override;

private:
    int32_t index_;
};

// An operator row applied to its children (first child = leftmost operand).
class KExpressionOperator : public KExpressionNode {
public:
    // children holds the row's arity (1 to 3) nodes.
    KExpressionOperator(int32_t row, std::unique_ptr<KExpressionNode> children[], int32_t count);
    double Evaluate(const KExpressionVariables& variables) const override;

private:
    int32_t row_;
    std::unique_ptr<KExpressionNode> children_[3];
};

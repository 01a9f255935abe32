#pragma once
// One step of the undo history: a values step (a few host rows with the
// normalised values to restore, at most one pair per row) or a settings step
// (the whole plug-in state as an XML tree rooted at "Undo").
#include "io/xml/KXmlNode.h"

#include <cstdint>
#include <vector>

struct KUndoPair {
    int32_t row;
    double value;
};

class KUndoStep {
public:
    enum class Kind { Settings = 0, Values = 1 };

    explicit KUndoStep(Kind kind) : kind_(kind), tree_(KString("Undo")) {}

    Kind GetKind() const { return kind_; }
    bool IsValues() const { return kind_ == Kind::Values; }
    KXmlNode& Tree() { return tree_; }
    const KXmlNode& Tree() const { return tree_; }
    const std::vector<KUndoPair>& Pairs() const { return pairs_; }
    bool HasRow(int32_t row) const;
    void AddPair(int32_t row, double value) { pairs_.push_back(KUndoPair{row, value}); }

private:
    Kind kind_;
    KXmlNode tree_;
    std::vector<KUndoPair> pairs_;
};

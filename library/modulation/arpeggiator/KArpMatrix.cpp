// The defaults and the stored form of one arpeggiator matrix set.
#include "modulation/arpeggiator/KArpMatrix.h"

#include <algorithm>
#include <cstring>

#include "core/text/strings/KString.h"
#include "io/xml/KXmlNode.h"

namespace {

// Rows of a group whose entries are set in every step (all others clear).
template <std::size_t N>
void FillDefault(std::array<uint8_t, N>& rows, int32_t setRow) {
    rows.fill(0);
    std::fill_n(rows.begin() + setRow * KArpMatrix::kSteps, KArpMatrix::kSteps, uint8_t{1});
}

// Compared as set or clear, whatever non-zero byte a set entry holds.
template <std::size_t N>
bool DiffersFromDefault(const std::array<uint8_t, N>& rows, int32_t setRow) {
    for (std::size_t i = 0; i < N; ++i) {
        const bool expected = static_cast<int32_t>(i) / KArpMatrix::kSteps == setRow;
        if ((rows[i] != 0) != expected) return true;
    }
    return false;
}

template <std::size_t N>
void WriteGroup(KXmlNode& node, const char* name, const std::array<uint8_t, N>& rows, int32_t setRow) {
    if (!DiffersFromDefault(rows, setRow)) return;
    node.GetOrAddSubItem(KString::FromLatin1(name))->SetValueData(rows.data(), static_cast<int64_t>(N), false);
}

// A value shorter than the group gives the default unless partial values
// keep their leading entries (the note rows); a longer one is cut.
template <std::size_t N>
void ReadGroup(KXmlNode& node, const char* name, std::array<uint8_t, N>& rows, int32_t setRow, bool partial) {
    FillDefault(rows, setRow);
    KXmlNode* child = node.FindSubItem(KString::FromLatin1(name));
    if (child == nullptr) return;
    std::array<uint8_t, N> read{};
    const int64_t got = child->GetValueData(read.data(), static_cast<int64_t>(N), false, 2);
    if (got <= 0) return;
    if (got < static_cast<int64_t>(N) && !partial) return;
    rows = read;
}

}  // namespace

void KArpMatrix::SetDefaults() {
    FillDefault(notes_, kDefaultNoteRow);
    FillDefault(octaves_, kZeroOctaveRow);
    FillDefault(velocities_, 0);
    FillDefault(lengths_, 0);
    FillDefault(probabilities_, 0);
}

int32_t KArpMatrix::FirstSet(const LevelRows& rows, int32_t step) {
    for (int32_t row = 0; row < kLevelRows; ++row) {
        if (rows[Index(row, step)] != 0) return row;
    }
    return -1;
}

void KArpMatrix::Store(KXmlNode& node, const KStoreContext& context) {
    if (context.IsStoring()) {
        WriteGroup(node, "Matrix", notes_, kDefaultNoteRow);
        // A step without an octave would play nothing; it plays unshifted.
        for (int32_t step = 0; step < kSteps; ++step) {
            bool any = false;
            for (int32_t row = 0; row < kOctaveRows; ++row) any = any || Octave(row, step);
            if (!any) SetOctave(kZeroOctaveRow, step, true);
        }
        WriteGroup(node, "OctaveMatrix", octaves_, kZeroOctaveRow);
        WriteGroup(node, "VelocityMatrix", velocities_, 0);
        WriteGroup(node, "LengthMatrix", lengths_, 0);
        WriteGroup(node, "ProbabilityMatrix", probabilities_, 0);
        return;
    }
    ReadGroup(node, "Matrix", notes_, kDefaultNoteRow, true);
    ReadGroup(node, "OctaveMatrix", octaves_, kZeroOctaveRow, false);
    ReadGroup(node, "VelocityMatrix", velocities_, 0, false);
    ReadGroup(node, "LengthMatrix", lengths_, 0, false);
    ReadGroup(node, "ProbabilityMatrix", probabilities_, 0, false);
}

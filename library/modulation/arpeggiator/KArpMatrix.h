#pragma once
// KArpMatrix: one bank's step matrix set of the arpeggiator. Every entry is
// one byte (non-zero = set), row r and step s at byte r * 32 + s of its
// group; the groups are held exactly as their stored values:
//   note rows 0 .. 24, octave rows +2 .. -2, velocity rows 100 % .. 25 %,
//   length rows 100 % .. 25 %, probability rows level 4 .. 1.
// The stored form writes a group only when it differs from its default, so a
// default set stores as nothing; values of the wrong length never fail.
#include <array>
#include <cstdint>

class KXmlNode;
struct KStoreContext;

class KArpMatrix {
public:
    static constexpr int32_t kSteps = 32;
    static constexpr int32_t kNoteRows = 25;
    static constexpr int32_t kOctaveRows = 5;
    static constexpr int32_t kLevelRows = 4;
    // The octave row of the unshifted notes (+2, +1, 0, -1, -2).
    static constexpr int32_t kZeroOctaveRow = 2;
    // The note row that the default set plays in every step (the up walk).
    static constexpr int32_t kDefaultNoteRow = 18;

    using NoteRows = std::array<uint8_t, kNoteRows * kSteps>;
    using OctaveRows = std::array<uint8_t, kOctaveRows * kSteps>;
    using LevelRows = std::array<uint8_t, kLevelRows * kSteps>;

    KArpMatrix() { SetDefaults(); }

    void SetDefaults();

    bool Note(int32_t row, int32_t step) const { return notes_[Index(row, step)] != 0; }
    bool Octave(int32_t row, int32_t step) const { return octaves_[Index(row, step)] != 0; }
    bool Velocity(int32_t row, int32_t step) const { return velocities_[Index(row, step)] != 0; }
    bool Length(int32_t row, int32_t step) const { return lengths_[Index(row, step)] != 0; }
    bool Probability(int32_t row, int32_t step) const { return probabilities_[Index(row, step)] != 0; }
    void SetNote(int32_t row, int32_t step, bool on) { notes_[Index(row, step)] = on ? 1 : 0; }
    void SetOctave(int32_t row, int32_t step, bool on) { octaves_[Index(row, step)] = on ? 1 : 0; }
    void SetVelocity(int32_t row, int32_t step, bool on) { velocities_[Index(row, step)] = on ? 1 : 0; }
    void SetLength(int32_t row, int32_t step, bool on) { lengths_[Index(row, step)] = on ? 1 : 0; }
    void SetProbability(int32_t row, int32_t step, bool on) { probabilities_[Index(row, step)] = on ? 1 : 0; }

    // The first set row of a level group in a step, or -1 when none is set.
    int32_t FirstVelocityRow(int32_t step) const { return FirstSet(velocities_, step); }
    int32_t FirstLengthRow(int32_t step) const { return FirstSet(lengths_, step); }
    int32_t FirstProbabilityRow(int32_t step) const { return FirstSet(probabilities_, step); }

    // Writes the differing groups into node as "Matrix", "OctaveMatrix",
    // "VelocityMatrix", "LengthMatrix" and "ProbabilityMatrix", or reads them
    // back (a missing group reads as its default). Before the octave rows are
    // written, a step without any octave entry gets its 0-octave entry.
    void Store(KXmlNode& node, const KStoreContext& context);

private:
    static std::size_t Index(int32_t row, int32_t step) {
        return static_cast<std::size_t>(row) * kSteps + static_cast<std::size_t>(step & (kSteps - 1));
    }
    static int32_t FirstSet(const LevelRows& rows, int32_t step);

    NoteRows notes_{};
    OctaveRows octaves_{};
    LevelRows velocities_{};
    LevelRows lengths_{};
    LevelRows probabilities_{};
};

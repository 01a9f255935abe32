#pragma once
// The parameter changes scheduled into the coming audio block and their
// sample-accurate application. One record per host row holds up to 64 points
// (position in processing samples from the start of the piece about to be
// processed, normalised value), the first being the value in force at
// position 0; 2147483647 stands for the end of the block. The block frame
// asks for the length of each piece (Prepare, Process) so that pieces end on
// the points, and every scheduled parameter is set (NotifyChanged) to its
// value at the end of the piece before the piece runs; a parameter that ramps
// from its previous value to that one reproduces the automation as straight
// segments. Records whose last point has passed go back to the pool.
//
// Records come from a pool that holds one per host row (Reserve, called when
// the host table is built), so scheduling never allocates; a change that
// finds the pool empty is applied at once instead. A record is built in its
// place the first time it is taken: a product's tables hold thousands of
// rows at about 1 KB a record, and few of them are ever automated.
//
// Threads: Schedule, Drop and Clear run under the plug-in's state lock held
// exclusively; Prepare, Process and Finish on the audio thread under it held
// shared.
#include <cstdint>
#include <memory>
#include <vector>

class KParameter;

struct KAutomationPoint {
    int32_t position;
    double value;
};

struct KAutomationEvent {
    static constexpr int32_t kMaxPoints = 64;
    KAutomationEvent* previous = nullptr;
    KAutomationEvent* next = nullptr;
    int32_t row = -1;
    KParameter* parameter = nullptr;
    // Only the first count points are ever read, and a record taken from
    // the pool writes its first two: the rest stay unwritten, so that a pool
    // of thousands of records is not filled at set-up.
    KAutomationPoint points[kMaxPoints];
    int32_t count = 0;
    bool split = false;
};

class KAutomationQueue {
public:
    static constexpr int32_t kEndOfBlock = 2147483647;

    KAutomationQueue() = default;
    KAutomationQueue(const KAutomationQueue&) = delete;
    KAutomationQueue& operator=(const KAutomationQueue&) = delete;

    // Makes the pool hold at least count records in all (not on the audio thread).
    void Reserve(int32_t count);
    // Adds a point for the row at position (processing samples, or
    // kEndOfBlock); a row without a record gets one starting at
    // (0, current). Answers false when a record was needed and the pool was
    // empty.
    bool Schedule(int32_t row, KParameter& parameter, bool split, int32_t position, double value, double current);
    // The row's record back to the pool.
    void Drop(int32_t row);
    // Every record back to the pool.
    void Clear();

    // At the start of a block of n samples: the first piece length (at most
    // maxPiece, which a splitting record lowers to finePiece). With jump set
    // or nothing scheduled every record's parameter takes its last value at
    // once and the list empties.
    int32_t Prepare(int32_t n, int32_t& maxPiece, int32_t finePiece, bool jump);
    // Before a piece of len samples: points move on, parameters take their
    // value at the end of the piece, finished records retire; the next piece
    // length, at most limit.
    int32_t Process(int32_t len, int32_t limit);
    // After the block: records whose last point has passed retire.
    void Finish();
    // The smallest next boundary of all records, or kEndOfBlock.
    int32_t NextBoundary() const;

    // Nothing scheduled: Prepare would only answer the piece length, Process
    // its limit, and Finish would do nothing.
    bool Idle() const { return head_ == nullptr && !endOfBlock_; }
    int32_t ActiveCount() const { return activeCount_; }
    int32_t PoolCount() const { return poolCount_; }
    const KAutomationEvent* Find(int32_t row) const;
    const KAutomationEvent* First() const { return head_; }

    // The value of a record at position 0 and its next boundary.
    static double ValueAtStart(const KAutomationEvent& e);
    static int32_t Boundary(const KAutomationEvent& e) {
        return e.points[0].position > 0 ? e.points[0].position : e.points[1].position;
    }

private:
    KAutomationEvent* FindRecord(int32_t row) const;
    // A record from the pool (a released one first, else one built in the
    // reserved room), or null when the pool is empty.
    KAutomationEvent* Take();
    // Builds the first unbuilt record (there must be one).
    KAutomationEvent* BuildUnbuilt();
    void Unlink(KAutomationEvent* e);
    void Release(KAutomationEvent* e);

    // What Idle reads, first: every nested plug-in's block asks it, and
    // its owner keeps the queue beside the other fields that block reads,
    // so the two share their cache line (see KAudioPluginBase).
    KAutomationEvent* head_ = nullptr;
    bool endOfBlock_ = false;
    // Room for records, never written until a record is built in it.
    struct RecordRoom {
        alignas(KAutomationEvent) unsigned char bytes[sizeof(KAutomationEvent)];
    };
    std::vector<std::unique_ptr<RecordRoom[]>> storage_;
    int32_t reserved_ = 0;
    // The part of the newest block of room in which no record was built yet.
    RecordRoom* unbuilt_ = nullptr;
    int32_t unbuiltCount_ = 0;
    KAutomationEvent* tail_ = nullptr;
    int32_t activeCount_ = 0;
    // Released records; poolCount_ counts them and the unbuilt ones.
    KAutomationEvent* pool_ = nullptr;
    int32_t poolCount_ = 0;
};

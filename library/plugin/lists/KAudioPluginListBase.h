#pragma once
// A container that runs its modules one after another in an order the user
// chooses through one integer parameter, "Order": the code of an item order
// (see KItemOrder) whose table says which module runs at each position. The
// first module that runs reads the list's inputs and writes its outputs; the
// ones after it alternate between the outputs and scratch channels; every
// module sees the side chain of the list's own input.
//
// The order table covers at most twelve modules, so the list holds at most
// twelve; positions whose entry names no module are skipped, so a table and
// a module list that disagree never index past the list or run a module
// twice.
//
// Threads: the order may change on the audio thread (automation), the GUI
// thread or while a preset loads; decoding holds the list's state lock,
// which the block holds too, so a block never sees a half-decoded table.
// Adding modules and loads take the root plug-in's locks. Blocks allocate
// nothing: scratch comes from the set-up, longer blocks run in pieces; a
// context run keeps its scratch on its own stack, so that runs may share
// the list.
//
// A new order is heard through a short fade on the block path: the list
// fades out in the order it was heard in, takes the new order while silent
// and fades in, so its output never jumps from one order's signal to the
// other's (hearing both at once would need every module's state twice).
#include "core/containers/KItemOrder.h"
#include "plugin/containers/KAudioPluginContainer.h"
#include "plugin/lists/KListModuleSlot.h"
#include "plugin/lists/KOrderParameter.h"
#include "plugin/parameters/kinds/KParameterInt.h"

#include <array>
#include <cstdint>
#include <vector>

class KAudioPluginListBase : public KAudioPluginContainer {
public:
    static constexpr int32_t kMaxModules = KItemOrder::kMaxItems;

    explicit KAudioPluginListBase(const KPluginConstruction& construction);
    ~KAudioPluginListBase() override;

    KListModuleSlot* GetListSlot(int32_t index) const { return static_cast<KListModuleSlot*>(GetSlot(index)); }

    // Appends a module of the type, named after the type's display name.
    // Interactive: one undo step on the root plug-in, the structure events
    // and a re-initialisation. Takes the root's locks (and the list's own);
    // throws "Could not acquire lock." or, past twelve modules, a KException
    // (InvalidArgument), with no slot made.
    KListModuleSlot& AddModule(const KModuleType& type, bool interactive);

    KItemOrder& Order() { return order_; }
    const KItemOrder& Order() const { return order_; }
    KParameterInt& OrderParameter() { return orderParameter_; }
    // The parameter set to the code (clamped) and its change run: the path
    // a host, a link or the order control takes.
    void SetOrderCode(int32_t code);
    // The module index at a processing position, or -1 when the position
    // holds none.
    int32_t GetOrderAt(int32_t position) const;
    // Takes the position out of the order (see KItemOrder::RemoveAt).
    void RemoveOrderAt(int32_t position) { order_.RemoveAt(position); }
    void SetSelectedIndex(int32_t index) { selected_ = index; }
    int32_t GetSelectedIndex() const { return selected_; }
    // The slot at the selected position, or nullptr.
    KListModuleSlot* GetSelectedChild() const;

    // "Plugins" with one "Plugin" per module in list order, the base state,
    // then the order code as "Order" (written when not 0). Reading rebuilds
    // the modules; the order is always the stored "Order", decoded for the
    // modules actually made.
    void Store(KXmlNode& node, const KStoreContext& context) override;

    void DefineParameters() override;
    void Setup_Locked() override;
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
    // The list's own periodic update only; the modules' are not run from here.
    void ProcessUpdate() override;
    // The sum over the modules whose slot is enabled (bypass does not matter).
    int32_t GetLatency() override;
    // A module's published gain, noted so that the block can tell which
    // modules published none (KAudioPluginListBaseMeters.cpp).
    void PublishGainSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                           int32_t channels) override;

    // --- the process-context path: the children are the modules in list
    // order. The record carries the order code it was laid out for; a record
    // of another order, of another set of modules or of an older id is
    // refused. Disabled and bypassed modules are skipped; a module that
    // refuses makes the run refuse. No meters are fed on this path.
    int32_t GetContextSize(void* memory) override;
    using KAudioPluginContainer::ProcessModule;
    int32_t ProcessModule(void* passThrough, KProcessContext* context, float** inputs, float** outputs, int32_t count,
                          bool ownBuffers) override;
    // The value to every module, in list order.
    void BroadcastToModules(intptr_t value) override;
    // A context run's stack holds this many scratch samples (spread over the
    // channel stride; longer blocks run in pieces) and pointer tables for at
    // most this stride (a wider layout is refused).
    static constexpr int32_t kContextScratch = 4096;
    static constexpr int32_t kMaxContextStride = 64;

private:
    // What one module's step did: the buffers alternate only after one ran.
    enum class StepResult { Skipped, Ran, Refused };
    // The pointer tables and scratch one piece runs through.
    struct ChainTables {
        float** pieceIn;   // 2 x stride: the inputs and the side chain at the piece's offset
        float** pieceOut;  // stride: the outputs at the piece's offset
        float** a;         // 2 x stride: outputs, side chain
        float** b;         // 2 x stride: scratch, side chain
        float* scratch;    // stride channels of scratchLength samples
        int32_t scratchLength;
    };
    // An order walked for the modules there are: the module index of each
    // position that names one, in processing order.
    // The slots are looked up with the walk: nothing between two walks
    // changes them (see heardWalkStamp_).
    struct Walk {
        std::array<int32_t, kMaxModules> indices{};
        std::array<KModuleSlot*, kMaxModules> slots{};
        int32_t count = 0;
    };
    // What the block path's tables were last filled from: the raw input,
    // side-chain and output pointers (stride each), the offset and whether
    // the side chain and the modules' tables were there. A piece from the
    // same finds them filled as it would fill them (the tables depend on
    // nothing else, and only RunPiece writes them); the set-up, which
    // makes them anew, forgets it.
    struct FilledTables {
        std::vector<float*> from;
        int32_t offset = -1;  // -1: not filled since the set-up
        bool side = false;
        bool modules = false;
    };
    // The positions of the order heard (block path) or the model's.
    Walk WalkOrder(bool heardOrder) const;
    // Walks the slots of walk through the tables, step deciding what each
    // does (runs tells beforehand whether a slot's step will run, and the
    // step is handed that answer; a step that does not run answers
    // Skipped); false when a step refused.
    // filled: the record of the tables' last fill (null: fill them always).
    template <class Runs, class Step>
    bool RunPiece(float** inputs, float** outputs, int32_t offset, int32_t count, const ChainTables& tables,
                  const Walk& walk, FilledTables* filled, Runs&& runs, Step&& step);
    // The tables of one piece from the raw pointers.
    static void FillTables(float** inputs, float* const* side, float** outputs, int32_t offset, int32_t stride,
                           bool modules, const ChainTables& tables);
    void OnOrderChanged(const KParameterEvent&);
    // The order the block path plays: the model's once a fade has taken it.
    struct HeardOrder {
        std::array<int32_t, kMaxModules> entries{};
        int32_t count = 0;
        int32_t code = -1;  // -1: none taken yet, the first block takes it at once
        // The fade's level in samples out of its length; at the length the
        // order plays at full level.
        int32_t level = 0;
        int32_t length = 0;
        bool fadingOut = false;
    };
    void TakeHeardOrder();
    // In line for the common answer: every piece asks it.
    bool HeardOrderIsTheModels() const { return heard_.code == order_.GetCode() || SameOrderOtherCode(); }
    // Another code of the same order (the code counts modulo count!).
    bool SameOrderOtherCode() const;
    int32_t HeardOrderAt(int32_t position) const;
    // A set-up, reset or load: the model's order at once, no fade.
    void SettleOwnStateAtOnce() override;
    // Runs one piece from offset and fades it while an order comes in;
    // answers the samples it ran (a fade out ends at a piece's end).
    int32_t RunHeardPiece(float** inputs, float** outputs, int32_t offset, int32_t remaining);
    void StoreChildren(KXmlNode& node, const KStoreContext& context);
    void ReadChildren(KXmlNode& node, const KStoreContext& context);
    void StoreOrder(KXmlNode& node, const KStoreContext& context);
    void SizeScratch();
    // A module that publishes its gain but published none over these count
    // samples (bypassed, asleep, switched off, its lock busy) reduces
    // nothing: its slot's reduction meter falls back towards 0 dB.
    // In line, with the meter's reading asked first: every module's step
    // runs it, and while nothing reads the meter there is nothing to release.
    void ReleaseUnpublishedGain(KModuleSlot& slot, int32_t count) {
        if (!gainPublished_ && slot.Module().Options().publishGainSignals && slot.ReductionRead())
            slot.UpdateGainReduction(nullptr, count, 0);
    }
    // The same after a module's block, with the slot's FeedingPairs as its
    // step asked them before the block: where that look covered the
    // reduction meter's readers, its answer stands for the block (a reader
    // that comes meanwhile is found at the next, as if it came after this
    // one; one that goes, by the release itself, which asks again).
    void ReleaseUnpublishedGain(KModuleSlot& slot, int32_t count, uint8_t feeding) {
        constexpr uint8_t kLookedRead = KModuleSlot::kReadersLooked | KModuleSlot::kReductionMeter;
        // Looked, and the reduction meter unread: nothing to release.
        if ((feeding & kLookedRead) == KModuleSlot::kReadersLooked || gainPublished_) return;
        const bool looked = (feeding & KModuleSlot::kReadersLooked) != 0;
        if (slot.Module().Options().publishGainSignals && (looked || slot.ReductionRead()))
            slot.UpdateGainReduction(nullptr, count, 0);
    }

    KItemOrder order_;
    HeardOrder heard_;
    // The heard order walked for a model of heardWalkPositions_ positions
    // (the walk covers the model's count of positions too; -1: not walked
    // since the heard order was taken) and the slot list of heardWalkStamp_
    // (GetSlotListStamp, which moves with every change of the list, its
    // count among them): the block path walks it again only when either
    // changed.
    Walk heardWalk_;
    int32_t heardWalkPositions_ = -1;
    uint32_t heardWalkStamp_ = 0;
    KOrderParameter orderParameter_;
    int32_t selected_ = 0;
    // Scratch channels (the stride's worth) and the pointer tables of one
    // piece, sized by the set-up.
    std::vector<float> scratch_;
    int32_t bufferLength_ = 0;
    int32_t bufferStride_ = 0;
    std::vector<float*> pieceIn_;
    std::vector<float*> pieceOut_;
    std::vector<float*> tableA_;
    std::vector<float*> tableB_;
    FilledTables filled_;
    // Set when the module running now published its gain.
    bool gainPublished_ = false;
};

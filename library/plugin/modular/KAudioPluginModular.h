#pragma once
// The modular container: a grid of module slots (columns are signal lanes,
// rows processing steps) that it turns into a fixed processing order once per
// change and then runs block by block, with per-row latency compensation and
// the output columns summed into the host outputs.
//
// Threads: placing, clearing and rebuilding run on the GUI or loading thread
// and take the container's two locks; blocks run on the audio thread under
// the same locks held by the plug-in frame and allocate nothing.
#include "plugin/base/KPluginLoadWarnings.h"
#include "plugin/containers/KAudioPluginContainer.h"
#include "plugin/modular/KColumnBuffers.h"
#include "plugin/modular/KModularModuleSlot.h"
#include "plugin/modular/KModuleGraph.h"
#include "plugin/modular/KModuleTypeRegistry.h"
#include "plugin/modular/KSmallTable.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class KAudioPluginModular : public KAudioPluginContainer, private KModularSlotOwner {
public:
    static constexpr int32_t kDefaultColumns = 6;
    static constexpr int32_t kDefaultRows = 16;
    // Column buffers hold at least this many samples; longer host blocks run
    // in pieces of the buffer length.
    static constexpr int32_t kMinBufferLength = 1024;

    KAudioPluginModular(const KPluginConstruction& construction, int32_t columns = kDefaultColumns,
                        int32_t rows = kDefaultRows);
    ~KAudioPluginModular() override;

    int32_t GetColumnCount() const { return columnCount_; }
    int32_t GetRowCount() const { return rowCount_; }
    // The grid's size (columns 1 .. 64, rows at least 1), taken only while
    // the container holds no module (a module's routing is sized by the
    // columns it was made with): every column gets exactly the row count of
    // empty cells and every new column's output is on.
    void SetColumnCount(int32_t columns);
    void SetRowCount(int32_t rows);
    // The base's parameters, then the grid and the column output switches
    // sized to the counts.
    void DefineParameters() override;

    // Puts a module into cell (x, y), replacing what the cell held; nullptr
    // (and the plug-in dropped) when the cell lies outside the grid. With
    // rebuild (an interactive change) the outermost plug-in first stores an
    // undo step, the structure events run around the change and the graph
    // is rebuilt; without it (a load) the caller builds once at the end.
    KModularModuleSlot* PlaceModule(int32_t x, int32_t y, std::unique_ptr<KAudioPlugin> plugin, int32_t inputMode,
                                    int32_t outputMode, bool rebuild = true);
    // A module of a registered type, named after the type's display name.
    KModularModuleSlot* PlaceModule(int32_t x, int32_t y, const KModuleType& type, bool rebuild = true);
    KModularModuleSlot* GetSlot(int32_t x, int32_t y) const;
    using KAudioPluginWithFX::GetSlot;
    // The slots in creation order (GetSlotCount of them).
    KModularModuleSlot* GetEntry(int32_t i) const {
        return static_cast<KModularModuleSlot*>(KAudioPluginWithFX::GetSlot(i));
    }
    void ClearModules();
    // The first module whose instance name equals name, letter case aside;
    // KException (InvalidArgument) when none does.
    KModularModuleSlot& FindModule(const KString& name) const;
    // The names of the container's inputs ("Input", a side-chain name) as
    // the editor lists them.
    void AddInputName(const KString& name) { inputNames_.push_back(name); }
    const std::vector<KString>& GetInputNames() const { return inputNames_; }

    // A settings tree of a single plug-in whose root names this plug-in
    // converts to a module of the mapped type.
    void AddPluginNameMapping(const KString& pluginName, const KString& typeName);

    // The module set with positions and the column output switches, then the
    // base state. Reading replaces every module; problems go to the load
    // warnings and never leave the container half-built.
    void Store(KXmlNode& node, const KStoreContext& context) override;

    void SetColumnOutputEnabled(int32_t column, bool on);
    bool GetColumnOutputEnabled(int32_t column) const;

    // Rebuilds the processing order under both locks; with setup the placed
    // modules are set up for the container first. A build asked for while
    // one runs is dropped.
    void BuildGraph(bool setup);
    // BuildGraph with set-up under the outermost plug-in's locks; a changed
    // latency fires LatencyChanged (the owner re-checks it).
    void RebuildGraph();
    // Before a latency report: the graph rebuilt without set-up when the
    // container's first lock is free (false, postponing the report, when not).
    bool PrepareLatencyUpdate() override;
    // The plug-in's own rows, then each module's "Enabled" and "Bank"
    // behind its instance name.
    void AddHostParameters() override;
    // The base's, then every module deleted.
    void Uninitialize() override;
    const KModuleGraph& Graph() const { return graph_; }
    // Advances with every graph build; context records of older builds are stale.
    int32_t GetGeneration() const { return GetContextId(); }

    void Setup_Locked() override;
    int32_t GetLatency() override { return graph_.TotalLatency(); }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

    // --- the process-context path: the children are the placed modules in
    // processing order; the record keeps its own column buffers when a run
    // asks for them. A graph with latency is not compensated on this path.
    int32_t GetContextSize(void* memory) override;
    using KAudioPluginContainer::ProcessModule;
    int32_t ProcessModule(void* passThrough, KProcessContext* context, float** inputs, float** outputs, int32_t count,
                          bool ownBuffers) override;
    int32_t GetContextChildCount() const override { return steps_.Count(); }
    KAudioPlugin& GetContextChild(int32_t i) override { return steps_[i].slot->Module(); }
    // Channel, note range, the zone's pedal switch for the sustain state and
    // velocity range of the module's slot, and the module not bypassed. A
    // run without a note checks only the bypass.
    bool MayRun(int32_t i, const KContextNote* note, KProcessContext* context) override;
    void BroadcastToModules(intptr_t value) override;
    // Pointer positions one module step of a context run may use for its
    // inputs and for its outputs (column count x stride).
    static constexpr std::size_t kMaxContextPointers = 512;

private:
    // What the slots ask of the container.
    int32_t SlotColumnCount() const override { return GetColumnCount(); }
    void SlotEnabledChanged() override { RebuildGraph(); }
    // Pointer tables of one graph step (input or output x stride entries),
    // made at build time.
    struct Step {
        KModularModuleSlot* slot = nullptr;
        // What a block reads of the slot and of the planned step, taken at
        // build time: the module, whether the step has inputs and outputs,
        // and the delay block that follows it (-1: none).
        KAudioPlugin* module = nullptr;
        bool hasInputs = false;
        bool hasOutputs = false;
        int32_t delayIndex = -1;
        KAlignedArray<float*, 12> inputs;
        KAlignedArray<float*, 12> outputs;
        // The earlier step (not the one right before) whose first output
        // buffers are this step's first input, no step or delay having
        // written them in between (-1: none); that step keeps the peak it
        // measured there, with the number of the piece it measured it in.
        int32_t peakFrom = -1;
        bool keepsPeak = false;
        // Whether the step's first input is the step before's first output,
        // the buffers the peak it carries on was measured on: known from the
        // plan where both are column buffers; where either is a host buffer
        // (a host may hand the same buffers in and out) the pointers decide.
        enum class Follows : uint8_t { Never, Always, ByPointers };
        Follows follows = Follows::Never;
        uint64_t peakPiece = 0;
        KModuleSlot::Level peak;
        // The last piece whose outputs the step did not leave as the
        // module's block clamp wrote them: it did not run (skipped while
        // bypassed, or a throw ended its turn) or a mute cleared them.
        uint64_t unclampedPiece = 0;
        // The table entries that point into the host's buffers, planned with
        // the graph for the host stride and channel count it was built with
        // (a block with others works them out again): what a block sets.
        // The inputs' come first (hostInputCount of them), then the outputs'.
        struct HostBinding {
            int32_t entry;  // into inputs, or outputs for an output
            int32_t host;   // the host's buffer; negative: the scratch channel
        };
        std::array<HostBinding, 24> hostBindings;
        // 0: the step touches no host buffer, nothing is ever bound.
        int32_t hostBindingCount = 0;
        int32_t hostInputCount = 0;
        // The layout the entries were planned for (HostLayout; -1: none).
        int64_t boundLayout = -1;
        void ReaimInline() {
            inputs.ReaimInline();
            outputs.ReaimInline();
        }
    };
    // Per column and channel: the delay line and the channel buffer it
    // delays in place (the column's buffer slot after the row).
    struct DelayBlock {
        KSmallTable<float*, 2, 6> channels;
        KSmallTable<std::unique_ptr<KDelayLine>, 2, 6> lines;
        void ReaimInline() {
            channels.ReaimInline();
            lines.ReaimInline();
        }
    };
    // One record per column, each the slots of the column's rows.
    using Grid = KSmallTable<KModularModuleSlot*, 16, 6>;

    // make builds the slot once the locks are held.
    template <class Make>
    KModularModuleSlot* PlaceSlot(int32_t x, int32_t y, Make&& make, bool rebuild);
    void ResizeGrid();
    void ClearGrid();
    void ReadModules(KXmlNode& source, const KStoreContext& context);
    void ConvertSingleSettings(KXmlNode& source, const KStoreContext& context);
    // After modules were removed: the host rows built again from what remains.
    void DropRemovedRows();
    void BuildGraphLocked(bool setup);
    // Each step's peakFrom, keepsPeak and follows from the plan.
    void LinkKeptPeaks();
    void ResizeColumnBuffers();
    int32_t BufferLengthWanted() const;
    int32_t BufferStrideWanted() const;
    float* ColumnBuffer(int32_t column, int32_t channel, int32_t slot) {
        return columns_.Buffer(column, channel, slot);
    }
    // The context path of one module step: 0 ran, 1 skipped, 3 refused.
    int32_t ProcessContextStep(std::size_t index, void* passThrough, KProcessContext* context, float** inputs,
                               float** outputs, int32_t offset, int32_t count, KColumnBuffers& buffers, bool own);
    // Input bus b to output bus b (silence where no input bus is), for every
    // output bus or only the first.
    void CopyBuses(float** inputs, float** outputs, int32_t offset, int32_t count, bool onlyFirst);
    void ProcessPiece(float** inputs, float** outputs, int32_t offset, int32_t count);
    // A step's measured output peak with the buffers it was measured on.
    struct CarriedPeak {
        float* const* buffers = nullptr;
        KModuleSlot::Level level;
        bool Holds(float* const* other, int32_t channels) const {
            if (buffers == nullptr) return false;
            for (int32_t ch = 0; ch < channels; ++ch)
                if (buffers[ch] != other[ch]) return false;
            return true;
        }
    };
    // What every step of one piece shares, worked out once for the piece.
    struct PieceFrame {
        float** inputs;
        float** outputs;
        int32_t offset;
        int32_t count;
        int32_t hostStride;
        int32_t channels;
        int64_t hostLayout;  // HostLayout(hostStride, channels)
        bool childrenInRun;  // ChildrenRunInBlock()
    };
    // The host stride and channel count as one key, compared once a step.
    static constexpr int64_t HostLayout(int32_t hostStride, int32_t channels) {
        return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(hostStride)) << 32u |
                                    static_cast<uint32_t>(channels));
    }
    // One step of the piece (step is steps_[index]): before is the peak the
    // step before carried (its buffers null: none), after the one this step
    // carries on (the caller has cleared its buffers).
    void ProcessStep(Step& step, int32_t index, const PieceFrame& piece, const CarriedPeak& before, CarriedPeak& after);
    // The step's host buffer entries for the current stride and channels.
    void PlanHostBindings(Step& step, const KGraphStep& planned);
    // The planned entries aimed at the piece's host buffers.
    void AimHostBindings(Step& step, const PieceFrame& piece);
    void BindHostBuffers(Step& step, const KGraphStep& planned, float** inputs, float** outputs, int32_t offset);
    // Output 0 of a module, times the slot's gain, into its feedback channel.
    void SendFeedback(KModularModuleSlot& slot, float* const* outputs, int32_t count, int32_t channels);
    void RunDelay(std::size_t index, float** inputs, int32_t offset, int32_t count);
    // After the modules: buses no module writes cleared, output columns summed
    // in, over the channels the piece runs (Channels()).
    void SumOutputColumns(float** outputs, int32_t offset, int32_t count, KColumnBuffers& buffers, int32_t channels);
    int32_t Channels() const;

    int32_t columnCount_;
    int32_t rowCount_;
    Grid grid_;  // never owning
    KSmallArray<uint8_t, 6> columnOutputEnabled_;
    KModuleGraph graph_;
    std::vector<KString> inputNames_;
    KSmallRecordArray<Step, 6> steps_;
    KSmallRecordArray<DelayBlock, 2> delays_;
    KColumnBuffers columns_;
    int32_t bufferLength_ = 0;
    int32_t bufferStride_ = 0;
    // Counts the pieces run: a kept peak holds only in the piece it was measured in.
    uint64_t piece_ = 0;
    // The peaks the steps of a piece carry on (block path only); a record
    // holds a level only while its buffers are set.
    std::array<CarriedPeak, 2> carried_;
    std::atomic<int32_t> building_{0};
    KNoteTriggerMemory triggerMemory_;
};

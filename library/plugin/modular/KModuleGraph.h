#pragma once
// The modular container's grid turned into a fixed processing order: which
// modules run, which column buffer (or host input bus) every input reads,
// which buffer every output writes, where rows with latency are delayed and
// how the output columns reach the host outputs. The plan is worked out when
// the grid changes so that a block only follows it.
#include "core/containers/KAlignedArray.h"
#include "plugin/modular/KModuleRouting.h"
#include "plugin/modular/KSmallTable.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

// One cell of the grid as the build sees it.
struct KModuleGraphCell {
    KModuleRouting* routing = nullptr;  // none: an empty cell
    bool active = false;                // "Enabled" on
    int32_t latency = 0;                // the module's latency in samples
};

// Where one input of a step reads: a host input bus (hostBus >= 0; -1 with
// column -1 is silence) or the buffer slot of a column.
struct KGraphSource {
    int32_t hostBus;
    int32_t column;
    int32_t slot;
};

// Where one output of a step writes: a column buffer slot, and with
// hostBus >= 0 straight into that host output bus instead.
struct KGraphTarget {
    int32_t column;
    int32_t slot;
    int32_t hostBus;
};

// Latency compensation after a row: per column the delay in samples, the
// buffer slot that holds the column after the row and the host bus to fill
// it from first (-1 when the column is already buffered).
// One entry per column (six inline).
struct KGraphDelay {
    int32_t row = 0;
    KAlignedArray<int32_t, 6> delay;
    KAlignedArray<int32_t, 6> slot;
    KAlignedArray<int32_t, 6> hostBus;
    void ReaimInline() {
        delay.ReaimInline();
        slot.ReaimInline();
        hostBus.ReaimInline();
    }
};

// One entry per input and per output (six inline).
struct KGraphStep {
    int32_t column = 0;
    int32_t row = 0;
    KAlignedArray<KGraphSource, 6> inputs;
    KAlignedArray<KGraphTarget, 6> outputs;
    int32_t delayIndex = -1;  // the row's delay block runs after this step
    void ReaimInline() {
        inputs.ReaimInline();
        outputs.ReaimInline();
    }
};

// A column buffer summed into a host output bus after the modules ran.
struct KGraphOutputCopy {
    int32_t column;
    int32_t slot;
    int32_t bus;
};

struct KModuleGraphLayout {
    int32_t columnCount = 6;
    int32_t rowCount = 16;
    int32_t inputBusCount = 1;
    int32_t hostInputCount = 1;  // host inputs placed into columns
    int32_t outputBusCount = 1;
};

class KModuleGraph {
public:
    using StepList = KSmallRecordArray<KGraphStep, 6>;
    using DelayList = KSmallRecordArray<KGraphDelay, 2>;

    // No plan: no steps, nothing passed or summed, latency 0.
    void Clear();
    // grid[x * rowCount + y] is cell (x, y); outputEnabled has one byte per
    // column. Runs each active cell's UpdateRouting.
    void Build(const KModuleGraphLayout& layout, const std::vector<KModuleGraphCell>& grid,
               std::span<const uint8_t> outputEnabled);

    const StepList& Steps() const { return steps_; }
    const DelayList& Delays() const { return delays_; }
    const std::vector<KGraphOutputCopy>& OutputCopies() const { return copies_; }
    // Host input bus 0 copied to output bus 0 before the modules run.
    bool PassInput() const { return passInput_; }
    // Read by a host's timer on its own thread while a load on another may
    // rebuild the plan: the old total or the new, never one in between.
    int32_t TotalLatency() const { return totalLatency_.load(std::memory_order_relaxed); }
    // Per output bus: cleared after the modules ran and before the copies are
    // summed in (no module writes it straight and no input passes to it).
    const std::vector<uint8_t>& ClearBus() const { return clearBus_; }
    // Whether anything is left to do after the modules ran: a bus to clear
    // or a column to sum in (most plans write the host outputs straight).
    bool WorksOnOutputsAfterSteps() const { return worksOnOutputs_; }
    uint64_t LiveMask(int32_t row) const { return live_[static_cast<std::size_t>(row)]; }
    // The cell (x, y) of step i, for the container to find its slot.
    int32_t StepCount() const { return steps_.Count(); }

    // The host bus whose signal a raw column with host input source column p
    // carries.
    static int32_t HostBusOfSource(int32_t p, int32_t inputBusCount);

private:
    // Clear but for the latency.
    void ClearPlan();
    // Build's plan, before the answer of WorksOnOutputsAfterSteps is taken.
    void BuildPlan(const KModuleGraphLayout& layout, const std::vector<KModuleGraphCell>& grid,
                   std::span<const uint8_t> outputEnabled);
    void BackwardPass(const KModuleGraphLayout& layout, const std::vector<KModuleGraphCell>& grid,
                      const std::vector<uint8_t>& active);

    StepList steps_;
    DelayList delays_;
    std::vector<KGraphOutputCopy> copies_;
    std::vector<uint64_t> live_;
    std::vector<uint64_t> stealMask_;
    std::vector<uint64_t> writeMask_;
    std::vector<uint8_t> clearBus_;
    bool passInput_ = false;
    bool worksOnOutputs_ = false;
    std::atomic<int32_t> totalLatency_{0};
};

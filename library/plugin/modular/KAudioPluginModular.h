#pragma once
// The modular container: a grid of module slots (columns are signal lanes,
// rows processing steps) that it turns into a fixed processing order once per
// change and then runs block by block, with per-row latency compensation and
// the output columns summed into the host outputs.
//
// Threads: placing, clearing and rebuilding run on the GUI or loading thread
// and take the container's two locks; blocks run on the audio thread under
// the same locks held by the plug-in frame and allocate nothing.
#include "plugin/base/KAudioPlugin.h"
#include "plugin/modular/KModularModuleSlot.h"
#include "plugin/modular/KModuleGraph.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class KAudioPluginModular : public KAudioPlugin {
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

    // Puts a module into cell (x, y), replacing what the cell held; nullptr
    // (and the plug-in dropped) when the cell lies outside the grid. With
    // rebuild the graph is built again.
    KModularModuleSlot* PlaceModule(int32_t x, int32_t y, std::unique_ptr<KAudioPlugin> plugin, int32_t inputMode,
                                    int32_t outputMode, bool rebuild = true);
    KModularModuleSlot* GetSlot(int32_t x, int32_t y) const;
    int32_t GetSlotCount() const { return static_cast<int32_t>(entries_.size()); }
    void ClearModules();

    void SetColumnOutputEnabled(int32_t column, bool on);
    bool GetColumnOutputEnabled(int32_t column) const;

    // Rebuilds the processing order under both locks; with setup the placed
    // modules are set up for the container first. A build asked for while
    // one runs is dropped.
    void BuildGraph(bool setup);
    const KModuleGraph& Graph() const { return graph_; }
    int32_t GetGeneration() const { return generation_.load(std::memory_order_acquire); }

    void Setup_Locked() override;
    int32_t GetLatency() override { return graph_.TotalLatency(); }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

private:
    // Pointer tables of one graph step, made at build time.
    struct Step {
        KModularModuleSlot* slot = nullptr;
        std::vector<float*> inputs;
        std::vector<float*> outputs;
    };
    struct DelayBlock {
        std::vector<std::unique_ptr<KDelayLine>> lines;  // column x channel
    };

    void BuildGraphLocked(bool setup);
    void ResizeColumnBuffers();
    float* ColumnBuffer(int32_t column, int32_t channel, int32_t slot);
    void ProcessPiece(float** inputs, float** outputs, int32_t offset, int32_t count);
    void ProcessStep(std::size_t index, float** inputs, float** outputs, int32_t offset, int32_t count);
    void RunDelay(std::size_t index, float** inputs, int32_t offset, int32_t count);
    void PassThroughEmpty(float** inputs, float** outputs, int32_t offset, int32_t count);
    int32_t Channels() const;

    int32_t columnCount_;
    int32_t rowCount_;
    std::vector<KModularModuleSlot*> grid_;                     // column-major, never owning
    std::vector<std::unique_ptr<KModularModuleSlot>> entries_;  // creation order
    std::vector<uint8_t> columnOutputEnabled_;
    KModuleGraph graph_;
    std::vector<Step> steps_;
    std::vector<DelayBlock> delays_;
    // Two buffers per column and channel of the stride, bufferLength_ each.
    std::vector<float> columnStorage_;
    std::vector<float> silence_;
    std::vector<float> scratch_;
    int32_t bufferLength_ = 0;
    int32_t bufferStride_ = 0;
    std::atomic<int32_t> building_{0};
    std::atomic<int32_t> generation_{0};
};

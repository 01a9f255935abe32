#include "plugin/modular/KModuleGraph.h"

#include "core/containers/KAlignedArray.h"
#include "plugin/modular/KSmallTable.h"

#include <algorithm>

namespace {

uint64_t Bit(int32_t column) { return uint64_t{1} << column; }

}  // namespace

int32_t KModuleGraph::HostBusOfSource(int32_t p, int32_t inputBusCount) {
    if (p < 0 || inputBusCount <= 0) return -1;
    if (inputBusCount < 2) return 0;
    if (inputBusCount == 2) return p == 3 ? 1 : 0;
    return p % inputBusCount;
}

void KModuleGraph::BackwardPass(const KModuleGraphLayout& layout, const std::vector<KModuleGraphCell>& grid,
                                const std::vector<uint8_t>& active) {
    const int32_t m = layout.columnCount;
    const int32_t rows = layout.rowCount;
    for (int32_t r = rows - 1; r >= 0; --r) {
        const uint64_t later = live_[static_cast<std::size_t>(r + 1)];
        uint64_t live = 0, steal = 0, write = 0;
        for (int32_t c = 0; c < m; ++c) {
            const std::size_t cell = static_cast<std::size_t>(c * rows + r);
            if (active[cell] == 0) {
                live |= later & Bit(c);
                continue;
            }
            KModuleRouting& routing = *grid[cell].routing;
            routing.UpdateRouting(c);
            if ((routing.GetMaskOut() & later) == 0) continue;
            live |= routing.GetMaskIn();
            steal |= routing.GetMaskSteal();
            write |= routing.GetMaskOut();
        }
        live_[static_cast<std::size_t>(r)] = live;
        stealMask_[static_cast<std::size_t>(r)] = steal;
        writeMask_[static_cast<std::size_t>(r)] = write;
    }
}

void KModuleGraph::Clear() {
    ClearPlan();
    totalLatency_.store(0, std::memory_order_relaxed);
}

void KModuleGraph::ClearPlan() {
    steps_.Clear();
    delays_.Clear();
    copies_.clear();
    live_.clear();
    stealMask_.clear();
    writeMask_.clear();
    clearBus_.clear();
    passInput_ = false;
    worksOnOutputs_ = false;
}

void KModuleGraph::Build(const KModuleGraphLayout& layout, const std::vector<KModuleGraphCell>& grid,
                         std::span<const uint8_t> outputEnabled) {
    BuildPlan(layout, grid, outputEnabled);
    worksOnOutputs_ =
        !copies_.empty() || std::any_of(clearBus_.begin(), clearBus_.end(), [](uint8_t clear) { return clear != 0; });
}

void KModuleGraph::BuildPlan(const KModuleGraphLayout& given, const std::vector<KModuleGraphCell>& grid,
                             std::span<const uint8_t> outputEnabled) {
    KModuleGraphLayout layout = given;
    layout.columnCount = std::clamp(layout.columnCount, 1, KModuleRouting::kMaxColumns);
    layout.rowCount = std::max(layout.rowCount, 0);
    layout.inputBusCount = std::max(layout.inputBusCount, 0);
    layout.outputBusCount = std::max(layout.outputBusCount, 0);
    const int32_t m = layout.columnCount;
    const int32_t rows = layout.rowCount;
    const auto col = [](int32_t c) { return static_cast<std::size_t>(c); };

    // The latency is summed here and published once the plan stands.
    ClearPlan();
    int32_t totalLatency = 0;
    clearBus_.assign(static_cast<std::size_t>(layout.outputBusCount), 1);
    live_.assign(static_cast<std::size_t>(rows + 1), 0);
    stealMask_.assign(static_cast<std::size_t>(rows + 1), 0);
    writeMask_.assign(static_cast<std::size_t>(rows + 1), 0);

    std::vector<uint8_t> active(static_cast<std::size_t>(m * rows), 0);
    bool any = false;
    for (std::size_t i = 0; i < active.size() && i < grid.size(); ++i) {
        active[i] = grid[i].routing != nullptr && grid[i].active && grid[i].routing->GetColumnCount() == m ? 1 : 0;
        any = any || active[i] != 0;
    }
    if (!any) {
        passInput_ = true;
        if (!clearBus_.empty()) clearBus_[0] = 0;
        totalLatency_.store(0, std::memory_order_relaxed);
        return;
    }

    uint64_t enabled = 0;
    for (int32_t c = 0; c < m; ++c)
        if (col(c) < outputEnabled.size() && outputEnabled[col(c)] != 0) enabled |= Bit(c);
    live_[col(rows)] = enabled;
    BackwardPass(layout, grid, active);

    if (layout.inputBusCount == 0) {
        // Without host inputs a module can only read what modules above it made.
        uint64_t available = 0;
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < m; ++c) {
                const std::size_t cell = static_cast<std::size_t>(c * rows + r);
                if (active[cell] == 0) continue;
                const KModuleRouting& routing = *grid[cell].routing;
                const bool starved = (routing.GetMaskIn() & ~available) != 0 ||
                                     (routing.GetMaskIn() == 0 && routing.GetInputMode() != 0);
                if (starved) {
                    active[cell] = 0;
                    available &= ~routing.GetMaskOut();
                } else {
                    available |= routing.GetMaskOut();
                }
            }
            live_[col(r + 1)] &= available;
        }
        live_[col(rows)] = enabled;
        BackwardPass(layout, grid, active);
    }

    // The host inputs entering columns, and what every column carries.
    KAlignedArray<int32_t, 6> source;
    ksmall::SetCountFilled(source, m, -1);
    if (layout.inputBusCount > 0 && layout.hostInputCount > 0) {
        source[0] = 0;
        for (int32_t k = 1; k < layout.hostInputCount; ++k) {
            int32_t c = 0;
            if (layout.inputBusCount == 2) {
                c = 3;
            } else if (layout.inputBusCount >= 3) {
                c = k < layout.inputBusCount ? k : 0;
            }
            if (c < m) source[col(c)] = c;
        }
        for (int32_t c = 1; c < m; ++c)
            if (source[col(c)] != c) source[col(c)] = source[col(c - 1)];
    }

    // Per-column marks of the row walk (six columns need no heap block).
    using Marks = KAlignedArray<uint8_t, 6>;
    using Numbers = KAlignedArray<int32_t, 6>;
    Marks buffered, current, readSinceWritten, everWritten, bufferedAtTop;
    for (Marks* marks : {&buffered, &current, &readSinceWritten, &everWritten, &bufferedAtTop})
        ksmall::SetCountFilled(*marks, m, uint8_t{0});
    Numbers writerStep, writerOutput, rowWriterLatency;
    for (Numbers* numbers : {&writerStep, &writerOutput, &rowWriterLatency}) ksmall::SetCountFilled(*numbers, m, -1);

    for (int32_t r = 0; r < rows; ++r) {
        // The row's modules see the columns as they were at the top of the row.
        std::copy(buffered.begin(), buffered.end(), bufferedAtTop.begin());
        std::fill(rowWriterLatency.begin(), rowWriterLatency.end(), -1);
        uint64_t written = 0;
        int32_t rowLatency = 0;
        for (int32_t c = 0; c < m; ++c) {
            const std::size_t cell = static_cast<std::size_t>(c * rows + r);
            if (active[cell] == 0) continue;
            const KModuleRouting& routing = *grid[cell].routing;
            if ((routing.GetMaskOut() & live_[col(r + 1)]) == 0) continue;
            if ((routing.GetMaskIn() & live_[col(r)]) == 0 && routing.GetInputMode() != 0) continue;

            const int32_t index = steps_.Count();
            KGraphStep& step = steps_.Append();
            step.column = c;
            step.row = r;
            const int32_t latency = std::max(grid[cell].latency, 0);
            rowLatency = std::max(rowLatency, latency);
            for (int32_t i = 0; i < routing.GetInputCount(); ++i) {
                const int32_t in = routing.InputColumn(i, c);
                if (bufferedAtTop[col(in)] != 0) {
                    readSinceWritten[col(in)] = 1;
                    step.inputs.Add(KGraphSource{-1, in, current[col(in)]});
                } else {
                    step.inputs.Add(KGraphSource{HostBusOfSource(source[col(in)], layout.inputBusCount), -1, -1});
                }
            }
            for (int32_t k = 0; k < routing.GetOutputCount(); ++k) {
                const int32_t d = routing.GetOutput(k);
                step.outputs.Add(KGraphTarget{d, 1 - current[col(d)], -1});
                writerStep[col(d)] = index;
                writerOutput[col(d)] = k;
                rowWriterLatency[col(d)] = latency;
                readSinceWritten[col(d)] = 0;
                everWritten[col(d)] = 1;
                written |= Bit(d);
            }
        }
        for (int32_t c = 0; c < m; ++c) {
            if ((written & Bit(c)) == 0) continue;
            current[col(c)] = static_cast<uint8_t>(1 - current[col(c)]);
            buffered[col(c)] = 1;
        }
        if (rowLatency > 0) {
            steps_[steps_.Count() - 1].delayIndex = delays_.Count();
            KGraphDelay& delay = delays_.Append();
            delay.row = r;
            for (int32_t c = 0; c < m; ++c) {
                const int32_t writer = rowWriterLatency[col(c)];
                delay.delay.Add(writer >= 0 ? rowLatency - writer : rowLatency);
                delay.slot.Add(current[col(c)]);
                int32_t bus = -1;
                if (buffered[col(c)] == 0) {
                    bus = HostBusOfSource(source[col(c)], layout.inputBusCount);
                    if (bus >= 0) buffered[col(c)] = 1;
                }
                delay.hostBus.Add(bus);
            }
            totalLatency += rowLatency;
        }
        live_[col(r + 1)] &= (live_[col(r)] & ~stealMask_[col(r)]) | written;
    }

    // The columns that reach the host outputs.
    const uint64_t reaching = live_[col(rows)];
    const int32_t buses = layout.outputBusCount;
    std::vector<uint8_t> direct(static_cast<std::size_t>(buses), 0);
    bool connected = false;
    for (int32_t c = 0; c < m && buses > 0; ++c) {
        if ((reaching & Bit(c)) == 0) continue;
        const int32_t bus = c % buses;
        if (buses == 1) {
            if (c != 0 && everWritten[col(c)] == 0) continue;
            if (totalLatency > 0 || connected || readSinceWritten[col(c)] != 0) {
                if (buffered[col(c)] != 0) copies_.push_back({c, current[col(c)], 0});
            } else if (c == 0 && everWritten[0] == 0) {
                passInput_ = layout.inputBusCount > 0;
                connected = true;
            } else {
                steps_[writerStep[col(c)]].outputs[writerOutput[col(c)]].hostBus = 0;
                direct[0] = 1;
                connected = true;
            }
            continue;
        }
        if (everWritten[col(c)] == 0) continue;
        // A bus that a column already writes straight gets later columns summed.
        if (totalLatency > 0 || readSinceWritten[col(c)] != 0 || direct[static_cast<std::size_t>(bus)] != 0) {
            copies_.push_back({c, current[col(c)], bus});
        } else {
            steps_[writerStep[col(c)]].outputs[writerOutput[col(c)]].hostBus = bus;
            direct[static_cast<std::size_t>(bus)] = 1;
        }
    }
    for (int32_t b = 0; b < buses; ++b)
        clearBus_[static_cast<std::size_t>(b)] =
            direct[static_cast<std::size_t>(b)] != 0 || (b == 0 && passInput_) ? 0 : 1;
    totalLatency_.store(totalLatency, std::memory_order_relaxed);
}

#include "plugin/modular/KModuleGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A grid of routings owned by the fixture, placed by (column, row).
class GraphFixture {
public:
    explicit GraphFixture(int32_t columns = 6, int32_t rows = 16) {
        layout.columnCount = columns;
        layout.rowCount = rows;
        cells.resize(static_cast<std::size_t>(columns * rows));
        outputEnabled.assign(static_cast<std::size_t>(columns), 1);
    }
    KModuleRouting& Place(int32_t x, int32_t y, int32_t inputs = 1, int32_t outputs = 1, int32_t latency = 0) {
        owned.push_back(std::make_unique<KModuleRouting>(inputs, outputs, layout.columnCount));
        KModuleGraphCell& cell = cells[static_cast<std::size_t>(x * layout.rowCount + y)];
        cell.routing = owned.back().get();
        cell.active = true;
        cell.latency = latency;
        return *owned.back();
    }
    KModuleGraphCell& Cell(int32_t x, int32_t y) { return cells[static_cast<std::size_t>(x * layout.rowCount + y)]; }
    void Build() { graph.Build(layout, cells, outputEnabled); }

    KModuleGraphLayout layout;
    std::vector<KModuleGraphCell> cells;
    std::vector<uint8_t> outputEnabled;
    std::vector<std::unique_ptr<KModuleRouting>> owned;
    KModuleGraph graph;
};

TEST(KModuleGraph, RowLatenciesAddUp) {
    GraphFixture f;
    f.Place(0, 0, 1, 1, 64);
    f.Place(0, 1, 1, 1, 32);
    f.Build();
    EXPECT_EQ(f.graph.TotalLatency(), 96);
    ASSERT_EQ(f.graph.Delays().Count(), 2);
    ASSERT_EQ(f.graph.OutputCopies().size(), 1u);
    EXPECT_EQ(f.graph.OutputCopies()[0].column, 0);
    EXPECT_EQ(f.graph.ClearBus()[0], 1);
}

TEST(KModuleGraph, LatencyBesideNoLatencyDelaysTheOtherColumns) {
    GraphFixture f;
    f.Place(0, 0, 1, 1, 64);
    f.Place(1, 0, 1, 1, 0);
    f.Build();
    ASSERT_EQ(f.graph.Delays().Count(), 1);
    const KGraphDelay& d = f.graph.Delays()[0];
    EXPECT_EQ(d.delay[0], 0);
    for (int32_t c = 1; c < 6; ++c) EXPECT_EQ(d.delay[c], 64) << c;
    // Raw columns are filled from the host before they are delayed.
    EXPECT_EQ(d.hostBus[0], -1);
    EXPECT_EQ(d.hostBus[2], 0);
    EXPECT_EQ(f.graph.Steps()[f.graph.StepCount() - 1].delayIndex, 0);
    // Columns no module wrote carry the input and are not summed again.
    EXPECT_EQ(f.graph.OutputCopies().size(), 2u);
}

TEST(KModuleGraph, AllDisabledPassesTheInput) {
    GraphFixture f;
    f.Place(0, 0);
    f.Cell(0, 0).active = false;
    f.Build();
    EXPECT_TRUE(f.graph.PassInput());
    EXPECT_TRUE(f.graph.Steps().IsEmpty());
    EXPECT_EQ(f.graph.TotalLatency(), 0);
}

// The product's default grid with main and side-chain input buses.
TEST(KModuleGraph, ProductGridOrderAndBuffers) {
    for (const int32_t orderLatency : {0, 100}) {
        GraphFixture f;
        f.layout.inputBusCount = 2;
        f.layout.hostInputCount = 2;
        f.outputEnabled[1] = 0;
        f.Place(0, 0);
        KModuleRouting& order = f.Place(1, 2, 2, 1, orderLatency);
        order.SetInput(0, 0);
        order.SetInput(1, 3);
        KModuleRouting& ratio = f.Place(0, 4, 2, 1);
        ratio.SetInput(0, 0);
        ratio.SetInput(1, 1);
        f.Place(0, 15);
        f.Build();
        const auto& steps = f.graph.Steps();
        ASSERT_EQ(steps.Count(), 4);
        EXPECT_EQ(steps[1].column, 1);
        EXPECT_EQ(steps[1].row, 2);
        EXPECT_EQ(steps[1].inputs[0].column, 0);
        EXPECT_EQ(steps[1].inputs[0].slot, steps[0].outputs[0].slot);
        EXPECT_EQ(steps[1].inputs[1].hostBus, 1);
        EXPECT_EQ(steps[2].inputs[1].column, 1);
        EXPECT_EQ(steps[0].inputs[0].hostBus, 0);
        for (const KGraphOutputCopy& copy : f.graph.OutputCopies()) EXPECT_EQ(copy.column, 0);
        if (orderLatency == 0) {
            EXPECT_EQ(steps[3].outputs[0].hostBus, 0);
            EXPECT_TRUE(f.graph.OutputCopies().empty());
            EXPECT_FALSE(f.graph.PassInput());
            EXPECT_EQ(f.graph.ClearBus()[0], 0);
        } else {
            EXPECT_EQ(f.graph.TotalLatency(), 100);
            ASSERT_EQ(f.graph.Delays().Count(), 1);
            const KGraphDelay& d = f.graph.Delays()[0];
            EXPECT_EQ(d.delay[1], 0);
            EXPECT_EQ(d.delay[0], 100);
            EXPECT_EQ(d.hostBus[3], 1);
            EXPECT_EQ(d.hostBus[2], 0);
            EXPECT_EQ(steps[3].outputs[0].hostBus, -1);
            ASSERT_EQ(f.graph.OutputCopies().size(), 1u);
            EXPECT_EQ(f.graph.OutputCopies()[0].column, 0);
            EXPECT_EQ(f.graph.ClearBus()[0], 1);
        }
    }
}

TEST(KModuleGraph, StolenInputsLeaveALaterModuleOut) {
    GraphFixture f;
    KModuleRouting& thief = f.Place(1, 0, 1, 1);
    thief.SetInput(0, 0);
    thief.SetInputSteal(0, true);
    f.Place(0, 1);
    f.outputEnabled.assign(6, 0);
    f.outputEnabled[0] = 1;
    f.outputEnabled[1] = 1;
    f.Build();
    ASSERT_EQ(f.graph.Steps().Count(), 1);
    EXPECT_EQ(f.graph.Steps()[0].column, 1);
}

TEST(KModuleGraph, SameRowModulesReadTheColumnsAsAtTheTopOfTheRow) {
    GraphFixture f;
    f.Place(0, 0);
    KModuleRouting& reader = f.Place(1, 0);
    reader.SetInput(0, 0);
    f.Build();
    ASSERT_EQ(f.graph.Steps().Count(), 2);
    EXPECT_EQ(f.graph.Steps()[1].inputs[0].hostBus, 0);
}

TEST(KModuleGraph, ColumnsSharingAnOutputBusAreSummed) {
    GraphFixture f(4, 2);
    f.layout.outputBusCount = 2;
    for (int32_t c = 0; c < 4; ++c) f.Place(c, 0);
    f.Build();
    int32_t direct = 0;
    for (const KGraphStep& s : f.graph.Steps()) direct += s.outputs[0].hostBus >= 0 ? 1 : 0;
    EXPECT_EQ(direct, 2);
    EXPECT_EQ(f.graph.OutputCopies().size(), 2u);
}

// The container skips the pass over the outputs after the modules when the
// plan says it has nothing to do there: that answer must be the one the
// clear flags and the copies give, for every plan and after each rebuild.
TEST(KModuleGraph, WorkOnOutputsAfterTheStepsIsWhatTheClearsAndCopiesSay) {
    struct Case {
        const char* what;
        int32_t outputBuses;
        int32_t latency;  // of a module in column 0, row 0
        bool second;      // a second module in column 1
        bool active;
        bool works;
    };
    const Case cases[] = {
        {"one module writing the host outputs straight", 1, 0, false, true, false},
        {"a latency makes the column summed in", 1, 64, false, true, true},
        {"two columns on one bus", 1, 0, true, true, true},
        {"nothing active passes the input", 1, 0, false, false, false},
        {"nothing active, a second bus to clear", 2, 0, false, false, true},
    };
    KModuleGraph reused;  // built case after case: each build answers anew
    for (const Case& c : cases) {
        GraphFixture f;
        f.layout.outputBusCount = c.outputBuses;
        f.Place(0, 0, 1, 1, c.latency);
        f.Cell(0, 0).active = c.active;
        if (c.second) f.Place(1, 0);
        f.Build();
        const auto full = [](const KModuleGraph& g) {
            return !g.OutputCopies().empty() ||
                   std::any_of(g.ClearBus().begin(), g.ClearBus().end(), [](uint8_t b) { return b != 0; });
        };
        EXPECT_EQ(full(f.graph), c.works) << c.what;
        EXPECT_EQ(f.graph.WorksOnOutputsAfterSteps(), c.works) << c.what;
        reused.Build(f.layout, f.cells, f.outputEnabled);
        EXPECT_EQ(reused.WorksOnOutputsAfterSteps(), c.works) << c.what;
    }
    reused.Clear();
    EXPECT_FALSE(reused.WorksOnOutputsAfterSteps());
}

}  // namespace

// The expression dialog rebuilds the graph's envelope on every change and
// keeps it through a formula that does not parse.
#include "gui/controls/edits/KEditControl.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"
#include "gui/graphs/envelope/tools/KEnvelopeToolWindows.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

TEST(GraphExpressionDialog, EveryChangeRebuildsTheEnvelope) {
    HeadlessWindowRig rig;
    KEnvelopeGraph graph;
    KEnvelope& envelope = *graph.GetEnvelope();
    KGraphExpressionDialog dialog(rig.module->GetRoot(), graph);
    EXPECT_EQ(dialog.CountValue().Get(), 16);
    EXPECT_EQ(dialog.CountValue().GetMin(), 2);
    EXPECT_EQ(dialog.CountValue().GetMax(), 256);
    dialog.GetEditor()->SetText(KString("x"));
    dialog.Evaluate();
    ASSERT_EQ(envelope.GetPointCount(), 16);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(envelope.GetPoint(i).x, i / 15.0);
        EXPECT_DOUBLE_EQ(envelope.GetPoint(i).y, i / 15.0);
    }
    dialog.CountValue().Set(2);
    dialog.Evaluate();
    EXPECT_EQ(envelope.GetPointCount(), 2);
    dialog.GetEditor()->SetText(KString("sqr(x"));
    dialog.Evaluate();
    dialog.GetEditor()->SetText(KString("x*"));
    dialog.Evaluate();
    EXPECT_EQ(envelope.GetPointCount(), 2);
}

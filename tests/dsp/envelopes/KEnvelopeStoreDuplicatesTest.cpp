// Reading an envelope drops points equal to the one kept before them in one
// pass: a stored envelope of many equal points reads in linear time (320,000
// took 8.4 s when each removal moved the rest of the list).
#include "dsp/envelopes/KEnvelope.h"
#include "io/xml/KXmlNode.h"

#include <gtest/gtest.h>

namespace {

const KStoreContext kWriting{1u};
const KStoreContext kReading{0u};

}  // namespace

TEST(KEnvelopeStoreDuplicates, ManyEqualPointsReadInOnePass) {
    KEnvelope e;
    constexpr int kRun = 320000;
    for (int i = 0; i < kRun; ++i) e.AddPoint(KEnvelopePoint(0.25, 0.5, 0.0));
    // A fixed twin differs in its flags and stays; so does a later point.
    e.AddPoint(KEnvelopePoint(0.25, 0.5, 0.0)).flags |= kEnvelopePointFixed;
    for (int i = 0; i < 1000; ++i) e.AddPoint(KEnvelopePoint(0.75, 0.125, 0.0));
    e.AddPoint(KEnvelopePoint(0.9, 0.25, 0.0));
    KXmlNode node(KString("Env"));
    e.Store(node, kWriting, false);
    KEnvelope back;
    back.Store(node, kReading, false);
    ASSERT_EQ(back.GetPointCount(), 4);
    const double xs[] = {0.25, 0.25, 0.75, 0.9};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back.GetPoints()[i]->x, xs[i]) << i;
    EXPECT_EQ(back.GetPoints()[0]->flags & kEnvelopePointFixed, 0u);
    EXPECT_NE(back.GetPoints()[1]->flags & kEnvelopePointFixed, 0u);
}

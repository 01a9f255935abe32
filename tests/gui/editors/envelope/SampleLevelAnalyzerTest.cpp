// The level analyzer window: a sample rebuilds the envelope, the marks and
// the detail change it again, and the editor shows only with audio.
#include "gui/editors/envelope/KSampleLevelAnalyzer.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

TEST(SampleLevelAnalyzer, ASampleAndEveryChangeRebuildTheEnvelope) {
    HeadlessWindowRig rig;
    KEnvelopeGraph graph;
    KEnvelope& envelope = *graph.GetEnvelope();
    KSampleLevelAnalyzer window(rig.module->GetRoot(), graph);
    EXPECT_FALSE(window.Editor()->IsVisible());
    EXPECT_DOUBLE_EQ(window.Detail().Get(), 0.01);
    const int32_t before = envelope.GetPointCount();
    window.Analyse();  // no audio: nothing happens
    EXPECT_EQ(envelope.GetPointCount(), before);

    KAudioSample sample;
    sample.Setup(1, 48000.0, 96000, true);
    sample.GetChannel(0)[30000] = 0.5f;
    window.SetSample(sample);
    EXPECT_TRUE(window.Editor()->IsVisible());
    EXPECT_DOUBLE_EQ(window.Editor()->xRange[1], 2.0);
    ASSERT_EQ(envelope.GetPointCount(), 100);
    EXPECT_DOUBLE_EQ(envelope.GetPoint(62).y, envelope.maxY);  // 30000 / 480 = 62.5
    EXPECT_DOUBLE_EQ(envelope.GetPoint(0).y, envelope.minY);
    window.end = 2.0;
    window.Detail().Set(0.1);
    window.OnDetailChanged(KControlEventArgs{});
    EXPECT_EQ(envelope.GetPointCount(), 20);
    window.start = 1.5;
    window.end = 1.5;
    window.OnSettingChanged(KGraphEventArgs{});
    EXPECT_EQ(envelope.GetPointCount(), 0);
}

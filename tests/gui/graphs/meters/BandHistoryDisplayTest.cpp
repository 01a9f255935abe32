// The band display: both histories of its source, oldest column first, drawn
// as a band in the graph editor it is attached to.
#include "gui/graphs/meters/KBandHistoryDisplay.h"

#include "../GraphTestSupport.h"
#include "gui/controls/meters/sources/KMeterSourceOwner.h"
#include "gui/graphs/meters/KBandHistorySource.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using graphtest::EditorRig;
using graphtest::FixedStyle;

namespace {

struct BandOwner final : KMeterSourceOwner {
    int32_t GetSamplesPerColumn() const override { return 4; }
    bool IsStaticHistory() const override { return false; }
    void SetHistoryPosition(int32_t) override {}
    double GetDecibelRange() const override { return -80.0; }
};

// One column of 4 samples from lo to hi.
void FeedSourceColumn(KBandHistorySource& source, float lo, float hi) {
    const float column[4] = {lo, hi, 0.5f * (lo + hi), lo};
    source.Process(0, column, 4);
}

std::vector<float> Curve(KBandHistoryDisplay& display) {
    const KArray<float>& c = display.Graph().Curve();
    std::vector<float> out;
    for (int32_t i = 0; i < c.Count(); ++i) out.push_back(c[i]);
    return out;
}

}  // namespace

TEST(KBandHistoryDisplay, CopiesBothRingsOldestColumnFirst) {
    BandOwner owner;
    KBandHistorySource source(owner, 0.0f);
    source.SetChannels(1, 8.0);
    KBandHistoryDisplay display(KString("Output"));
    display.SetBandSource(&source);
    display.Refresh(3);
    EXPECT_EQ(source.History().Length(), 3);
    EXPECT_EQ(source.SecondHistory().Length(), 3);
    // Four columns into a ring of three: the first is overwritten, and the
    // write position ends one past the newest.
    FeedSourceColumn(source, 0.1f, 0.6f);
    FeedSourceColumn(source, 0.2f, 0.7f);
    FeedSourceColumn(source, -0.3f, 0.4f);  // crosses zero: smallest magnitude 0
    FeedSourceColumn(source, -0.8f, -0.25f);
    display.Refresh(3);
    EXPECT_EQ(Curve(display), (std::vector<float>{0.2f, 0.0f, 0.25f}));
    // The band's upper edge is the second curve; the first curve is drawn
    // from the smallest magnitudes, the second from the largest.
    KAlignedBuffer<float> second;
    int32_t position = -1;
    source.GetSecondHistory(second, position);
    EXPECT_EQ(position, 1);
    EXPECT_EQ((std::vector<float>{second[0], second[1], second[2]}), (std::vector<float>{0.8f, 0.7f, 0.4f}));
    // Without a source a refresh keeps what the display shows.
    display.SetBandSource(nullptr);
    display.Refresh(5);
    EXPECT_EQ(Curve(display).size(), 3u);
}

TEST(KBandHistoryDisplay, DrawsTheBandInItsEditorAndLeavesItWhenDeleted) {
    EditorRig rig(96, 48);
    BandOwner owner;
    KBandHistorySource source(owner, 0.0f);
    source.SetChannels(1, 8.0);
    auto display = std::make_unique<KBandHistoryDisplay>(KString("Output"));
    display->SetBandSource(&source);
    display->SetColor(0xFF40C0FFu);
    display->AttachToEditor(rig.editor);
    ASSERT_EQ(rig.editor.GraphCount(), 1);
    EXPECT_EQ(rig.editor.Graph(0), &display->GetGraph());
    display->Refresh(48);
    // A slow wobble whose band widens and narrows.
    for (int32_t i = 0; i < 60; ++i) {
        const double t = i / 60.0;
        const auto centre = static_cast<float>(0.5 + 0.3 * std::sin(6.283185307179586 * t));
        const auto half = static_cast<float>(0.05 + 0.1 * std::abs(std::cos(9.42477796076938 * t)));
        FeedSourceColumn(source, centre - half, centre + half);
    }
    display->Refresh(48);
    FixedStyle style;
    const KBitmap picture = graphtest::PaintEditor(rig.editor, style, 0xFF000000u);
    // Inside the band at the newest column's height, nothing far above it.
    const KRect& plot = rig.editor.GetPlotRect();
    EXPECT_NE(picture.PixelAt(plot.right - 1, (plot.top + plot.bottom) / 2), KColor(0xFF000000u));
    EXPECT_EQ(picture.PixelAt(plot.right - 1, plot.top + 1), KColor(0xFF000000u));
    vexholt_test::ExpectMatchesPicture(picture, "band_history_display");
    // Zoomed into 0.4 .. 0.6, inside the newest column's band, the band
    // fills the plot's whole height there.
    rig.editor.ViewReference(2).Set(0.4);
    rig.editor.ViewReference(3).Set(0.6);
    const KBitmap zoomed = graphtest::PaintEditor(rig.editor, style, 0xFF000000u);
    EXPECT_NE(zoomed.PixelAt(plot.right - 1, plot.top + 2), KColor(0xFF000000u));
    EXPECT_NE(zoomed.PixelAt(plot.right - 1, plot.bottom - 2), KColor(0xFF000000u));
    display.reset();
    EXPECT_EQ(rig.editor.GraphCount(), 0);
}

// The channel meter display: what it builds for a source and its owner's
// options, what a refresh writes into its bars and texts, whom a click
// resets, and its meters as the software drawer paints them.
#include "gui/controls/meters/displays/KChannelMeterDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/meters/KMeterControl.h"
#include "gui/controls/meters/displays/KValueDisplay.h"
#include "gui/controls/meters/sources/KLevelMeterSource.h"
#include "gui/controls/meters/sources/KMeterSourceOwner.h"
#include "gui/controls/standard/KButton.h"
#include "gui/drawing/KDrawerStyle.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "io/xml/KXmlNode.h"
#include "plugin/meters/KTimeGraph.h"
#include "support/PictureCompare.h"

namespace channelmeterdisplay {

struct Owner final : KMeterSourceOwner {
    int32_t GetSamplesPerColumn() const override { return 64; }
    bool IsStaticHistory() const override { return false; }
    void SetHistoryPosition(int32_t) override {}
    double GetDecibelRange() const override { return -60.0; }
};

struct CountingSource final : KValueSource {
    void SetChannels(int32_t, double) override {}
    void Reset() override { ++resets; }
    int resets = 0;
};

bool HasChild(const KControl& parent, const char* name) {
    for (int32_t i = 0; i < parent.ChildCount(); ++i)
        if (parent.Child(i)->GetName() == KString::FromLatin1(name)) return true;
    return false;
}

struct Rig {
    explicit Rig(int32_t sourceChannels, uint8_t options = KTimeGraph::kOptionValueButton, const char* name = "Out",
                 bool secondPair = false) {
        display.options = options;
        source.SetChannels(sourceChannels, 480.0);
        source.ReserveBlock(512);
        auto d = std::make_unique<KChannelMeterDisplay>(KString::FromLatin1(name));
        meter = d.get();
        meter->SetSource(&source);
        meter->SetShown(true);
        meter->showSecondPair = secondPair;
        auto s = std::make_unique<CountingSource>();
        other = s.get();
        display.AddSource(std::move(s));
        display.AddMeterDisplay(std::move(d));
        display.SetChannelCount(sourceChannels, 48000.0);
        root = std::make_unique<KControl>(nullptr, KString("root"));
        panel = meter->CreateControl(root.get());
        meter->UpdateVisibility();
    }
    int32_t ShownMeters() const {
        int32_t n = 0;
        for (int32_t i = 0; i < meter->GetSlotCount(); ++i) n += meter->GetChannelMeter(i)->IsVisibleInTree() ? 1 : 0;
        return n;
    }
    void Feed(float left, float right) {
        std::vector<float> l(512, left), r(512, right);
        const float* channels[] = {l.data(), r.data()};
        source.ProcessChannels(channels, 512, source.GetChannelCount());
    }
    Owner owner;
    KLevelMeterSource source{owner, 0.0f};
    KTimeGraph display;
    KChannelMeterDisplay* meter = nullptr;
    CountingSource* other = nullptr;
    std::unique_ptr<KControl> root;
    KControl* panel = nullptr;
};

TEST(KChannelMeterDisplay, BuildsOneMeterPerSlot) {
    struct Case {
        const char* what;
        int32_t channels;
        uint8_t options;
        const char* name;
        int32_t slots, shown;
        bool button, captions, title;
        int32_t panelWidth;
    };
    const uint8_t both = KTimeGraph::kOptionValueButton | KTimeGraph::kOptionChannelCaptions;
    const Case cases[] = {
        {"mono", 1, KTimeGraph::kOptionValueButton, "Out", 1, 1, true, false, true, 100},
        {"mono never has captions", 1, both, "Out", 1, 1, true, false, true, 100},
        {"stereo fills the room", 2, KTimeGraph::kOptionValueButton, "Out", 8, 2, true, false, true, 100},
        {"captions take the button's place", 2, both, "Out", 8, 2, false, true, true, 100},
        {"three channels", 3, 0, "", 8, 3, false, false, false, 150},
    };
    for (const Case& c : cases) {
        Rig rig(c.channels, c.options, c.name);
        EXPECT_EQ(rig.meter->GetSlotCount(), c.slots) << c.what;
        EXPECT_EQ(rig.ShownMeters(), c.shown) << c.what;
        EXPECT_EQ(rig.meter->GetValueButton() != nullptr, c.button) << c.what;
        EXPECT_EQ(rig.meter->GetChannelMeter(0)->GetCaption() != nullptr, c.captions) << c.what;
        EXPECT_EQ(HasChild(*rig.panel, "name"), c.title) << c.what;
        EXPECT_EQ(rig.panel->GetMinimalWidth(), c.panelWidth) << c.what;
        EXPECT_EQ(rig.meter->GetChannelMeter(c.slots - 1)->GetName(),
                  KString("Channel") + KString::FromInteger(c.slots - 1))
            << c.what;
    }
}

TEST(KChannelMeterDisplay, TheSecondPairAddsTwoBarsInColours3And2) {
    for (bool second : {false, true}) {
        Rig rig(2, KTimeGraph::kOptionValueButton, "Out", second);
        for (int32_t c = 0; c < rig.meter->GetSlotCount(); ++c) {
            const std::vector<KMeterBar*>& bars = rig.meter->GetChannelMeter(c)->Bars();
            ASSERT_EQ(bars.size(), second ? 4u : 2u) << c;
            EXPECT_EQ(bars[0], &rig.meter->LevelBar(c));
            EXPECT_EQ(bars[1], &rig.meter->HoldBar(c));
            if (!second) continue;
            for (KTwoLevelMeterBar* bar : {&rig.meter->RangeBarC(c), &rig.meter->RangeBarD(c)}) {
                EXPECT_EQ(bar->colorIndex[0], 3);
                EXPECT_EQ(bar->colorIndex[1], 2);
                EXPECT_EQ(bar->colorOverride[0], 0u);
                EXPECT_EQ(bar->colorOverride[1], 0u);
            }
            EXPECT_EQ(bars[2], &rig.meter->RangeBarC(c));
            EXPECT_EQ(bars[3], &rig.meter->RangeBarD(c));
        }
    }
}

TEST(KChannelMeterDisplay, UpdateWritesLevelsAndTheValueText) {
    Rig rig(2, KTimeGraph::kOptionValueButton);
    rig.Feed(0.5f, 0.25f);
    rig.meter->Update();
    EXPECT_GT(rig.meter->LevelBar(0).high, rig.meter->LevelBar(1).high);
    EXPECT_EQ(rig.meter->LevelBar(0).low, 0.0);
    EXPECT_EQ(rig.meter->HoldBar(0).high, rig.source.ToScale(rig.source.GetChannelPeak(0)));
    EXPECT_EQ(rig.meter->LevelBar(0).threshold[0], 0.5);
    EXPECT_EQ(rig.meter->HoldBar(0).threshold[0], 8.0 / 9.0);
    EXPECT_EQ(rig.meter->GetValueButton()->GetCaptionLabel().GetText(),
              rig.source.FormatValue(rig.source.GetPeak(), true));
}

// The maximum switch from the menu reaches the owner's state in the
// display's element and is read back from it.
TEST(KChannelMeterDisplay, TheMaximumSwitchIsStoredInItsElement) {
    struct Rows final : KDisplayMenuRows {
        void AddRow(const KString&, const KString&, int32_t icon, int32_t value) override {
            icons.push_back(icon);
            values.push_back(value);
        }
        std::vector<int32_t> icons, values;
    };
    Rig rig(2);
    rig.display.SetActive(true);
    KXmlNode plain(KString("Meters"));
    rig.display.Store(plain, KStoreContext{1u});
    EXPECT_EQ(plain.GetChildCount(), 0);
    EXPECT_FALSE(rig.meter->MenuCommand(1));
    EXPECT_TRUE(rig.meter->MenuCommand(KValueDisplay::kMaximumRowValue));
    Rows rows;
    rig.meter->FillMenu(rows);
    EXPECT_EQ(rows.icons, std::vector<int32_t>{KValueDisplay::kIconCheckOn});
    EXPECT_EQ(rows.values, std::vector<int32_t>{KValueDisplay::kMaximumRowValue});
    KXmlNode node(KString("Meters"));
    rig.display.Store(node, KStoreContext{1u});
    ASSERT_NE(node.FindSubItem(KString("OutM")), nullptr);
    rig.meter->SetDisplayMaximum(false);
    rig.display.Store(node, KStoreContext{0u});
    EXPECT_TRUE(rig.meter->DisplaysMaximum());
}

TEST(KChannelMeterDisplay, AClickResetsTheWholeDisplayOrOnlyItsSource) {
    Rig rig(2);
    rig.Feed(0.5f, 0.5f);
    rig.meter->ResetFromClick(true);
    EXPECT_EQ(rig.other->resets, 0);
    EXPECT_EQ(rig.source.GetPeak(), 0.0);
    rig.Feed(0.5f, 0.5f);
    rig.meter->ResetFromClick(false);
    EXPECT_EQ(rig.other->resets, 1);
    EXPECT_EQ(rig.source.GetPeak(), 0.0);
}

// Green below the split, red above; the level bar and a thin hold mark per
// channel, two channels shown of the eight slots.
struct MeterStyle final : KDrawerStyle {
    KAlphaMask* GetIcon(int32_t) override { return nullptr; }
    KBitmap* GetBitmap(int32_t) override { return nullptr; }
    KFont* GetFont(int32_t, const KControl*, uint8_t) override { return nullptr; }
    KColor GetColor(int32_t index, const KControl*, uint8_t) override {
        return index == 1 ? KColor(0xFF30D060u) : KColor(0xFFE05030u);
    }
    KColor AdjustColorForBackground(KColor colour, uint8_t) override { return colour; }
    int32_t GetMetric(int32_t) override { return 0; }
    int32_t UnitsToPixelsX(int32_t units) override { return units; }
    int32_t UnitsToPixelsY(int32_t units) override { return units; }
};

TEST(KChannelMeterDisplay, MetersPaintAsTheReferencePicture) {
    Rig rig(2, 0, "");
    rig.meter->SetChannelLevels(0, 0.7, 0.8);
    rig.meter->SetChannelLevels(1, 0.4, 0.95);
    MeterStyle style;
    KBitmap picture(KSize{40, 80});
    picture.Fill(KColor(0xFF101418u));
    KDrawerToKBitmap target(&picture, &style, nullptr, 0);
    for (int32_t c = 0; c < 2; ++c) {
        KMeterControl* meter = rig.meter->GetChannelMeter(c);
        meter->SetSize(14, 76);
        meter->UpdateRectangles();
        meter->SetLineSize(2);
        const int32_t x = 4 + 18 * c;
        KOffsetDrawer drawer(target, KPoint{x, 2}, KRect{x, 2, x + 13, 77});
        meter->PaintContent(drawer);
    }
    vexholt_test::ExpectMatchesPicture(picture, "channel_meter_display");
}

}  // namespace channelmeterdisplay

// The paired meter feed: nothing before Attach or after Detach, feeding only
// while a display shows the meter, constant levels in pieces of 64.
#include "plugin/meters/KDualMeterFeed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Log {
    std::vector<int32_t> pieces;
    std::vector<float> values;
    int32_t channelsFed = -1;
    int32_t enabledCalls = 0;
    float pairFirst = 0.0f, pairSecond = 0.0f;
    bool pairFlag = false;
    bool show = true;
};

struct Source : KMeterLevelSource {
    explicit Source(Log& l) : log(l) {}
    void FeedChannel(int32_t, const float* s, int32_t n) override {
        log.pieces.push_back(n);
        log.values.push_back(s[n - 1]);
    }
    void FeedChannels(const float* const*, int32_t, int32_t c) override { log.channelsFed = c; }
    int32_t GetChannelCount() const override { return 2; }
    Log& log;
};

struct Display : KMeterDisplay {
    explicit Display(Log& l) : log(l) {}
    bool ShouldFeed(bool) const override { return log.show; }
    void SetEnabled(bool) override { ++log.enabledCalls; }
    void SetScale(int32_t, int32_t) override {}
    void SetScaleMode(int32_t) override {}
    void SetTitle(const KString&) override {}
    void SetSubtitle(const KString&) override {}
    void SetFloatPair(float a, float b, bool f) override {
        log.pairFirst = a;
        log.pairSecond = b;
        log.pairFlag = f;
    }
    void SetFeeding(int32_t) override {}
    void AddContextMenuItems(KPopupMenu&) override {}
    int32_t OnContextMenuCommand(int32_t command) override { return command + 1; }
    Log& log;
};

struct Editor : KMeterFactory, KMeterContainer {
    std::unique_ptr<KMeterLevelSource> CreateLevelSource() override { return std::make_unique<Source>(log); }
    std::unique_ptr<KMeterDisplay> CreateDisplay(const KString&, KMeterLevelSource&) override {
        return std::make_unique<Display>(log);
    }
    void Register(std::unique_ptr<KMeterLevelSource> s, std::unique_ptr<KMeterDisplay> a,
                  std::unique_ptr<KMeterDisplay> b) override {
        source = std::move(s);
        first = std::move(a);
        second = std::move(b);
    }
    Log log;
    std::unique_ptr<KMeterLevelSource> source;
    std::unique_ptr<KMeterDisplay> first, second;
};

TEST(DualMeterFeed, InactiveFeedDoesNothing) {
    Editor editor;
    KDualMeterFeed feed(editor);
    const float samples[4] = {1, 2, 3, 4};
    feed.FeedChannel(0, samples, 4);  // not even created
    feed.Create(KString("Meter"), KString("Readout"));
    EXPECT_EQ(editor.log.pairFirst, 0.5f);
    EXPECT_EQ(editor.log.pairSecond, 1.0f);
    EXPECT_TRUE(editor.log.pairFlag);
    feed.FeedChannel(0, samples, 4);
    feed.FeedConstant(0, 0.5, 10);
    feed.SetEnabled(true);
    EXPECT_EQ(feed.OnContextMenuCommand(5), 0);
    EXPECT_TRUE(editor.log.pieces.empty());
    EXPECT_EQ(editor.log.enabledCalls, 0);
    feed.Attach(editor);
    ASSERT_TRUE(editor.source);
    feed.FeedChannel(0, samples, 4);
    EXPECT_EQ(editor.log.pieces.size(), 1u);
    EXPECT_EQ(feed.OnContextMenuCommand(5), 6);
    feed.Detach();
    feed.FeedChannel(0, samples, 4);
    feed.SetEnabled(true);
    EXPECT_EQ(editor.log.pieces.size(), 1u);
    EXPECT_EQ(editor.log.enabledCalls, 0);
}

TEST(DualMeterFeed, ConstantLevelsInPiecesOf64) {
    Editor editor;
    KDualMeterFeed feed(editor);
    feed.Create(KString("Meter"), KString("Readout"));
    feed.Attach(editor);
    feed.FeedConstant(1, 0.25, 150);
    EXPECT_EQ(editor.log.pieces, (std::vector<int32_t>{64, 64, 22}));
    EXPECT_EQ(editor.log.values.back(), 0.25f);
    const float* none[3] = {nullptr, nullptr, nullptr};
    feed.FeedChannels(none, 8, 3);
    EXPECT_EQ(editor.log.channelsFed, 2);  // limited to the source's channels
    // A display that shows nothing is not fed.
    editor.log.show = false;
    feed.FeedConstant(1, 0.25, 10);
    EXPECT_EQ(editor.log.pieces.size(), 3u);
}

}  // namespace

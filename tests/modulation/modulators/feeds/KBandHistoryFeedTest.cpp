// The band display's feed: one display, its level pair, no menu, and feeding
// only while attached and while the display wants samples.
#include "modulation/modulators/feeds/KBandHistoryFeed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Log {
    std::vector<int32_t> pieces;
    int32_t displays = 0;
    float pairFirst = 0.0f, pairSecond = 0.0f;
    bool pairFlag = false;
    bool show = true;
    bool registeredSecond = true;
};

struct Source : KMeterLevelSource {
    explicit Source(Log& l) : log(l) {}
    void FeedChannel(int32_t, const float*, int32_t n) override { log.pieces.push_back(n); }
    void FeedChannels(const float* const*, int32_t, int32_t) override {}
    int32_t GetChannelCount() const override { return 1; }
    Log& log;
};

struct Display : KMeterDisplay {
    explicit Display(Log& l) : log(l) {}
    bool ShouldFeed(bool strict) const override { return !strict && log.show; }
    void SetEnabled(bool) override {}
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
        ++log.displays;
        return std::make_unique<Display>(log);
    }
    void Register(std::unique_ptr<KMeterLevelSource> s, std::unique_ptr<KMeterDisplay> a,
                  std::unique_ptr<KMeterDisplay> b) override {
        source = std::move(s);
        display = std::move(a);
        log.registeredSecond = b != nullptr;
    }
    Log log;
    std::unique_ptr<KMeterLevelSource> source;
    std::unique_ptr<KMeterDisplay> display;
};

TEST(KBandHistoryFeed, OneDisplayFedOnlyWhileAttachedAndShown) {
    Editor editor;
    KBandHistoryFeed feed(editor);
    feed.Create(KString("Band"), KString("Output"));
    EXPECT_EQ(editor.log.displays, 1);
    EXPECT_EQ(editor.log.pairFirst, 0.8f);
    EXPECT_EQ(editor.log.pairSecond, 1.0f);
    EXPECT_TRUE(editor.log.pairFlag);
    feed.FeedConstant(0, 0.5, 10);
    EXPECT_TRUE(editor.log.pieces.empty());
    feed.Attach(editor);
    ASSERT_TRUE(editor.display);
    EXPECT_FALSE(editor.log.registeredSecond);
    feed.FeedConstant(0, 0.5, 150);
    EXPECT_EQ(editor.log.pieces, (std::vector<int32_t>{64, 64, 22}));
    EXPECT_EQ(feed.OnContextMenuCommand(5), 0);  // no menu
    editor.log.show = false;
    feed.FeedConstant(0, 0.5, 10);
    EXPECT_EQ(editor.log.pieces.size(), 3u);
    editor.log.show = true;
    feed.Detach();
    feed.FeedConstant(0, 0.5, 10);
    EXPECT_EQ(editor.log.pieces.size(), 3u);
}

}  // namespace

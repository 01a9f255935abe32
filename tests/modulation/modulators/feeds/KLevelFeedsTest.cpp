// The modulators' level feeds: their own held-level source on their scale,
// the plain channel meter first and the value display second, both reading
// the one source; feeding and the menu as the paired feed has them.
#include "modulation/modulators/feeds/KLevelFeeds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Log {
    std::vector<std::string> made;
    std::vector<int32_t> pieces;
    float pairFirst = 0.0f, pairSecond = 0.0f;
    bool firstShown = false, secondShown = false;
};

struct Source : KMeterLevelSource {
    explicit Source(Log& l) : log(l) {}
    void FeedChannel(int32_t, const float*, int32_t n) override { log.pieces.push_back(n); }
    void FeedChannels(const float* const*, int32_t, int32_t) override {}
    int32_t GetChannelCount() const override { return 1; }
    Log& log;
};

struct Display : KMeterDisplay {
    Display(Log& l, KMeterLevelSource& s, bool meter) : log(l), source(s), meter(meter) {}
    // The meter counts only in the strict test, the value display in the plain one.
    bool ShouldFeed(bool strict) const override {
        return meter ? strict && log.firstShown : !strict && log.secondShown;
    }
    void SetEnabled(bool) override {}
    void SetScale(int32_t, int32_t) override {}
    void SetScaleMode(int32_t) override {}
    void SetTitle(const KString&) override {}
    void SetSubtitle(const KString&) override {}
    void SetFloatPair(float a, float b, bool) override {
        log.pairFirst = a;
        log.pairSecond = b;
    }
    void SetFeeding(int32_t) override {}
    void AddContextMenuItems(KPopupMenu&) override {}
    int32_t OnContextMenuCommand(int32_t command) override { return meter ? command + 1 : -1; }
    Log& log;
    KMeterLevelSource& source;
    bool meter;
};

struct Editor : KMeterFactory, KMeterContainer {
    std::unique_ptr<KMeterLevelSource> CreateLevelSource() override {
        log.made.push_back("plain source");
        return std::make_unique<Source>(log);
    }
    std::unique_ptr<KMeterLevelSource> CreateHeldLevelSource(KLevelSourceScale scale) override {
        log.made.push_back(scale == KLevelSourceScale::Decibels ? "decibel source" : "linear source");
        return std::make_unique<Source>(log);
    }
    std::unique_ptr<KMeterDisplay> CreateDisplay(const KString& name, KMeterLevelSource& s) override {
        log.made.push_back("value display " + name.ToUtf8());
        return std::make_unique<Display>(log, s, false);
    }
    std::unique_ptr<KMeterDisplay> CreateChannelMeterDisplay(const KString& name, KMeterLevelSource& s) override {
        log.made.push_back("channel meter " + name.ToUtf8());
        return std::make_unique<Display>(log, s, true);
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

}  // namespace

TEST(KLevelFeeds, EachFeedMakesItsSourceAndTheChannelMeter) {
    struct Case {
        const char* source;
        std::function<std::unique_ptr<KMeterFeed>(Editor&)> make;
    };
    const std::vector<Case> cases = {
        {"decibel source", [](Editor& e) { return std::make_unique<KDecibelLevelFeed>(e); }},
        {"linear source", [](Editor& e) { return std::make_unique<KLinearLevelFeed>(e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Editor editor;
        std::unique_ptr<KMeterFeed> feed = c.make(editor);
        feed->Create(KString("Meter"), KString("Level"));
        EXPECT_EQ(editor.log.made, (std::vector<std::string>{c.source, "channel meter Meter", "value display Level"}));
        EXPECT_EQ(editor.log.pairFirst, 0.5f);
        EXPECT_EQ(editor.log.pairSecond, 1.0f);
        feed->Attach(editor);
        ASSERT_TRUE(editor.first && editor.second);
        // Both displays read the one source.
        EXPECT_EQ(&static_cast<Display&>(*editor.first).source, editor.source.get());
        EXPECT_EQ(&static_cast<Display&>(*editor.second).source, editor.source.get());
        // Fed while the meter passes the strict test or the value display the
        // plain one; the menu is the meter's.
        const float samples[8] = {};
        feed->FeedChannel(0, samples, 8);
        editor.log.firstShown = true;
        feed->FeedChannel(0, samples, 8);
        editor.log.firstShown = false;
        editor.log.secondShown = true;
        feed->FeedConstant(0, 0.5, 150);
        EXPECT_EQ(editor.log.pieces, (std::vector<int32_t>{8, 64, 64, 22}));
        EXPECT_EQ(feed->OnContextMenuCommand(4), 5);
    }
}

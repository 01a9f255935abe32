// Envelope point parameters answer through their provider.
#include <gtest/gtest.h>

#include "plugin/parameters/envelope/KEnvelopePointParameter.h"
#include "support/ParameterTestSupport.h"

namespace {

class Points : public KEnvelopePointProvider {
public:
    int32_t GetItemType(int32_t) override { return 1; }
    void ApplyChangedValue(int32_t key, double value, int32_t) override { applied[key] = value; }
    bool SetNormalizedValue(int32_t key, double value, int32_t) override {
        values[key] = value;
        return true;
    }
    double GetNormalizedValue(int32_t key) override { return values[key]; }
    double GetNormalizedCurrentValue(int32_t key) override { return values[key]; }
    void Refresh(int32_t) override {}
    void Remember(int32_t) override {}
    KString GetNameText(int32_t key) override { return KString::FromInteger(key); }
    KString GetValueText(int32_t key) override { return KString::FromDouble(values[key], 2); }
    KString FormatValue(int32_t, double value) override { return KString::FromDouble(value, 1); }
    double ParseValue(int32_t, const KString& text) override { return text.ToDouble(); }

    double values[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0.75, 0, 0};
    double applied[12] = {};
};

TEST(EnvelopePointParameter, KeysAddressPointsAndComponents) {
    Points points;
    KEnvelopePointParameter x(&points, 8), y(&points, 9);
    EXPECT_EQ(x.GetNormalizedValue(), 0.5);
    EXPECT_EQ(y.GetNormalizedValue(), 0.75);
    EXPECT_EQ(y.GetName(false).ToUtf8(), "9");
    EXPECT_EQ(y.GetText().ToUtf8(), "0.75");
    EventCounter deferred;
    y.OnChangeDeferred().AddHandler(&deferred, &EventCounter::On);
    EXPECT_TRUE(y.SetNormalizedValue(0.25));
    EXPECT_TRUE(y.SetNormalizedValue(0.3));
    EXPECT_EQ(points.values[9], 0.3);
    EXPECT_EQ(y.OnChangeDeferred().PendingCount(), 1);
    RunMainQueue();
    EXPECT_EQ(deferred.calls, 1);
    RecordingOwner owner;
    y.SetOwner(&owner);
    y.NotifyChanged(0.3);
    EXPECT_EQ(points.applied[9], 0.3);
    EXPECT_EQ(owner.changedMarks, 1);
}

}  // namespace

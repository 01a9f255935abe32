#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/text/formatting/KValueText.h"
#include "dsp/dynamics/transfer/TransferCurveRecords.h"
#include "dsp/eq/FormatLogFrequency.h"
#include "dsp/eq/SlopeNames.h"
#include "dsp/support/SortByFirstKey.h"

namespace {

double Db(double v) { return 20.0 * std::log10(v); }

struct Curve {
    explicit Curve(std::vector<KTransferProcessor> p, const KTransferLimit* limit = nullptr) {
        smallest = BuildTransferRecords(p.data(), static_cast<int32_t>(p.size()), limit, 0.0, records);
        TransferRecordsToPoints(records, true, points);
    }
    double smallest;
    std::vector<KTransferRecord> records;
    std::vector<KTransferPoint> points;
};

KTransferProcessor Compressor(double threshold, double ratio, double range = 96.0) {
    KTransferProcessor p;
    p.threshold = threshold;
    p.ratio = ratio;
    p.range = range;
    return p;
}

TEST(TransferCurve, NoProcessorsIsTheIdentity) {
    Curve c({});
    EXPECT_EQ(c.smallest, 1.7e308);
    ASSERT_EQ(c.points.size(), 4u);  // (0, 0) twice until the envelope drops the repeat
    EXPECT_EQ(c.points[1].x, 0.0);
    EXPECT_EQ(c.points[2].x, 1.0);
    EXPECT_EQ(c.points[2].y, 1.0);
    EXPECT_DOUBLE_EQ(c.points[3].x, 1584.893192461114);
    EXPECT_NEAR(c.points[3].y, 1584.893192461114, 1e-9);
}

TEST(TransferCurve, CompressorMinus20Db4To1) {
    Curve c({Compressor(0.1, 4.0)});
    EXPECT_EQ(c.smallest, 0.1);
    ASSERT_EQ(c.points.size(), 5u);
    EXPECT_EQ(c.points[0].x, 0.0);
    EXPECT_EQ(c.points[0].y, 0.0);
    EXPECT_EQ(c.points[1].y, 0.0);
    EXPECT_NEAR(c.points[2].x, 0.1, 1e-15);
    EXPECT_NEAR(c.points[2].y, 0.1, 1e-15);
    EXPECT_EQ(c.points[3].x, 1.0);
    EXPECT_NEAR(c.points[3].y, std::pow(10.0, -15.0 / 20.0), 1e-15);
    EXPECT_NEAR(Db(c.points[4].x), 64.0, 1e-9);
    EXPECT_NEAR(Db(c.points[4].y), 1.0, 1e-9);
}

TEST(TransferCurve, InfiniteRatiosAreFlat) {
    for (double ratio : {1.7e308, 20.0}) {
        Curve c({Compressor(0.1, ratio)});
        EXPECT_NEAR(Db(c.points[3].y), -20.0, 1e-9) << ratio;
        EXPECT_NEAR(Db(c.points[4].y), -20.0, 1e-9) << ratio;
    }
    Curve inverted({Compressor(0.1, -20.0)});
    EXPECT_NEAR(Db(inverted.points[3].y), -21.0, 1e-9);  // an inverted -20 falls: not infinite
}

TEST(TransferCurve, RangeReturnsToSlopeOne) {
    Curve c({Compressor(0.1, 4.0, 10.0)});
    ASSERT_EQ(c.records.size(), 4u);
    EXPECT_DOUBLE_EQ(c.records[2].x, -10.0);
    EXPECT_DOUBLE_EQ(c.records[2].y, -17.5);
    EXPECT_DOUBLE_EQ(c.records[3].y, -7.5);
}

TEST(TransferCurve, ExpanderFallsToSilence) {
    KTransferProcessor e;
    e.threshold = 0.01;
    e.ratio = 2.0;
    e.compressor = 0;
    Curve c({e});
    ASSERT_EQ(c.records.size(), 4u);
    EXPECT_NEAR(c.records[1].x, -90.0, 1e-9);
    EXPECT_EQ(c.records[1].y, -140.0);
    EXPECT_NEAR(c.records[2].x, -40.0, 1e-9);
    EXPECT_NEAR(c.records[2].y, -40.0, 1e-9);
    EXPECT_NEAR(c.records[3].y, 0.0, 1e-9);
    EXPECT_EQ(c.points[2].y, 0.0);  // silence up to -90 dB
}

TEST(TransferCurve, EqualThresholdsKeepTheirOrder) {
    KTransferProcessor a = Compressor(0.1, 2.0), b = Compressor(0.1, 8.0);
    a.knee = 1.0;
    b.knee = 2.0;
    Curve c({a, b});
    EXPECT_EQ(c.records[1].c, 1.0);
    EXPECT_EQ(c.records[2].c, 2.0);
}

TEST(SmallHelpers, SortByFirstKeyIsStableWithinTolerance) {
    struct R {
        double key;
        int tag;
    };
    std::vector<R> r = {{2.0, 0}, {1.0 + 5e-11, 1}, {1.0, 2}, {0.5, 3}};
    SortByFirstKey(r.data(), 4);
    EXPECT_EQ(r[0].tag, 3);
    EXPECT_EQ(r[1].tag, 1);
    EXPECT_EQ(r[2].tag, 2);
    EXPECT_EQ(r[3].tag, 0);
    std::vector<R> big(5000);
    for (int i = 0; i < 5000; ++i) big[static_cast<size_t>(i)] = {static_cast<double>((i * 7919) % 5000), i};
    SortByFirstKey(big.data(), 5000);
    for (int i = 1; i < 5000; ++i) ASSERT_LT(big[static_cast<size_t>(i - 1)].key, big[static_cast<size_t>(i)].key);
}

TEST(SmallHelpers, SlopeNamesAndLogFrequencyText) {
    EXPECT_EQ(HighPassSlopeNames().IndexOf(KString("hp 12")), 2);
    EXPECT_EQ(HighPassSlopeNames().IndexOf(KString("hp 24")), 3);
    EXPECT_EQ(HighPassSlopeNames().IndexOf(KString("hp12")), -1);
    EXPECT_EQ(HighPassSlopeNames().IndexOf(KString("HP 5")), -1);
    EXPECT_EQ(LowPassSlopeNames().IndexOf(KString("lp 120")), 11);
    EXPECT_EQ(FormatLogFrequency(3.0).ToUtf8(), FormatFrequency(1000.0).ToUtf8());
    EXPECT_EQ(FormatLogFrequency(1.3010299956639813).ToUtf8(), FormatFrequency(20.0).ToUtf8());
}

}  // namespace

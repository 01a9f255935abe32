#pragma once
// KEqBandQValue: the band width (0..1, linear, so position and value agree)
// shown by its band's type: as the Q it stands for ("{0;.2}" of
// 20 - 19.95 w^(1/4)), or, for the compressor EQ's higher-order shelves
// (BandShelfHO, BandShelfOrderHO, LowShelfHO, HighShelfHO), as a percentage
// of the width. A typed text reads back the same way; a value without a
// band, and every side-chain band, reads as a Q.
#include "dsp/eq/KEqBand.h"
#include "plugin/values/units/KValueQ.h"

class KEqBandQValue : public KValueQ {
public:
    KEqBandQValue(double initial, double min, double max) : KValueQ(initial, min, max) {}

    KString GetText() const override { return FormatValue(GetNormalized()); }
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
    bool SetText(const KString& text) override;

    // Whether the band's width reads as a percentage.
    static bool ShowsPercent(const KEqBand* band);
    const KEqBand* GetBand() const { return band_; }
    void SetBand(const KEqBand* band) { band_ = band; }

private:
    const KEqBand* band_ = nullptr;
};

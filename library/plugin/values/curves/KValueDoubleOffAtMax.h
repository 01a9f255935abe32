#pragma once
// KValueDoubleOffAtMax: a KValueDouble on the quartic curve of KValueTime that
// shows an end text ("Off" unless replaced) at the high end and its format
// elsewhere; the fine step moves the position.
#include "plugin/values/curves/KValueOffAtEnd.h"
#include "plugin/values/numbers/KValueDouble.h"

class KValueDoubleOffAtMax : public KValueOffAtEnd<KValueDouble, KValueEnd::Max> {
public:
    using KValueOffAtEnd<KValueDouble, KValueEnd::Max>::KValueOffAtEnd;

    bool StepFine(int32_t count) override { return StepFineNormalized(count); }
    double Curve(double fraction) const override;
    double InverseCurve(double position) const override;
    void InverseCurveBlock(double* values, int32_t count) const override;
    void InverseCurveBlockF(float* values, int32_t count) const override;
};

#pragma once
// KEqBandParameterSet: the seventeen parameters of one EQ band, headed by its
// on/off switch, with their construction ranges and defaults. The EQs define
// them with their own names, ranges and defaults, set their owner and bind
// their values to the EQ's band records: the shape EQ all seventeen, the
// side-chain EQ (KSideChainEqParameters) only the first seven, which it holds
// as a KEqBandCommonParameters alone, since an instance carries a hundred and
// more of its bands and the ten members it never defines would be most of
// their memory.
#include "core/events/KEventReceiver.h"
#include "dsp/eq/KEqBand.h"
#include "plugin/parameters/eq/KEqBandMember.h"
#include "plugin/parameters/eq/KEqBandQValue.h"
#include "plugin/parameters/kinds/KLogFrequencyParameter.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/values/curves/KValueTime.h"
#include "plugin/values/units/KValueAmplitude.h"
#include "plugin/values/units/KValuePercent.h"

// The Q member also keeps the band record it is bound to, whose type
// decides whether its width reads as a Q or a percentage.
class KEqBandQParameter : public KEqBandMember<KParameterDoubleOf<KEqBandQValue>> {
public:
    using KEqBandMember<KParameterDoubleOf<KEqBandQValue>>::KEqBandMember;
    KEqBand* GetBand() const { return band_; }
    void SetBand(KEqBand* band) {
        band_ = band;
        Value().SetBand(band);
    }

private:
    KEqBand* band_ = nullptr;
};

// The seven members both EQs have, on/off to harmonic semitones. A receiver
// of events: handlers it adds are removed when it goes.
struct KEqBandCommonParameters : KEventReceiver {
    using Decibels = KEqBandMember<KParameterDoubleOf<KValueDouble>>;
    using Percent = KEqBandMember<KParameterDoubleOf<KValuePercent>>;

    KEqBandCommonParameters();

    // Every member's owner.
    void SetOwner(KEqShapeProcessor* owner);
    // Every member back to its own storage, taking the bound value along;
    // the owner and the Q member's band are cleared.
    void Unbind();
    // The seven members onto band's fields; a value pointer that changes is
    // marked changed.
    void BindCommon(KEqBand& band);

    KEqBandMember<KParameterBool> enable;
    KEqBandMember<KLogFrequencyParameter> frequency;
    Decibels gain;
    KEqBandQParameter q;
    KEqBandMember<KParameterList> type;
    Percent harmonics;
    KEqBandMember<KParameterDoubleOf<KValueDouble>> harmonicsSemitones;
};

// The common seven and the band's dynamics.
struct KEqBandParameterSet : KEqBandCommonParameters {
    using Time = KEqBandMember<KParameterDoubleOf<KValueTime>>;
    using AutoTime = KEqBandMember<KParameterDoubleOf<KValueTimeOffAtMin>>;

    KEqBandParameterSet();

    // As the common set's, for all seventeen members.
    void SetOwner(KEqShapeProcessor* owner);
    void Unbind();

    Decibels dynamics;
    AutoTime attack;
    AutoTime release;
    Time rmsLength;
    Time peakHold;
    KEqBandMember<KParameterDoubleOf<KValueAmplitude>> threshold;
    Decibels levelGain;
    Percent linkChannels;
    KEqBandMember<KParameterDoubleOf<KValueLinearTime>> detectorDelay;
    Percent transient;
};

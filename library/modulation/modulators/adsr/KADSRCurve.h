#pragma once
// KADSRCurve: one course of an ADSR envelope. The shape part (stage
// positions in samples from the note start, the tremolo steps and the curve
// evaluator) is what the envelope builds and what a trigger copies from the
// envelope's shared curve; the running part is the state of one sounding
// note, touched only by the envelope's Trigger, StartRelease and Step.
#include <cstdint>

#include "dsp/envelopes/KEnvelopeEvaluator.h"

struct KADSRCurve {
    static constexpr double kNever = 1e50;

    // ---- shape part
    double delayEnd = -kNever;
    double attackEnd = -kNever;
    double holdEnd = -kNever;
    double decayEnd = -kNever;
    double releaseStart = -kNever;
    double releaseEnd = -kNever;
    double fadeInStep = -kNever;   // tremolo amount growth per sample
    double fadeOutStep = -kNever;  // tremolo amount decrease per sample in the release
    double phaseStep = 0.0;        // tremolo cycles per sample
    double tremoloDepth = 0.0;
    KEnvelopeEvaluator evaluator;
    bool tremoloOn = false;

    // ---- running part
    bool releaseRunning = false;
    bool releaseRequested = false;
    bool finished = false;
    bool fadeInActive = false;
    double position = -kNever;         // negative while the start is pending
    double releaseCountdown = kNever;  // samples until a requested release begins
    double releaseScale = 1.0;
    double tremoloPhase = 0.0;   // cycles, never wrapped
    double tremoloAmount = 0.0;  // the tremolo's current fade, 0..1

    // Copies the other's shape part (the evaluator's segments included); the
    // running part stays.
    void CopyShapeFrom(const KADSRCurve& other) {
        delayEnd = other.delayEnd;
        attackEnd = other.attackEnd;
        holdEnd = other.holdEnd;
        decayEnd = other.decayEnd;
        releaseStart = other.releaseStart;
        releaseEnd = other.releaseEnd;
        fadeInStep = other.fadeInStep;
        fadeOutStep = other.fadeOutStep;
        phaseStep = other.phaseStep;
        tremoloDepth = other.tremoloDepth;
        evaluator.CopyFrom(other.evaluator);
        tremoloOn = other.tremoloOn;
    }
    // The owner's reset of the running part.
    void ResetRunning() {
        releaseRunning = false;
        releaseRequested = false;
        finished = false;
        fadeInActive = tremoloAmount < 0.5;
        position = -kNever;
        releaseCountdown = kNever;
        releaseScale = 1.0;
        tremoloPhase = 0.0;
        tremoloAmount = 0.0;
    }
};

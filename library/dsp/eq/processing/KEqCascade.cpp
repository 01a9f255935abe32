#include "dsp/eq/processing/KEqCascade.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/errors/KException.h"
#include "core/locks/KTryLockHold.h"
#include "core/math/KLogFrequency.h"
#include "dsp/eq/KEqBand.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/design/KButterworthTable.h"
#include "dsp/eq/design/KEqFilterDesign.h"

namespace {

constexpr double kLn2Over12 = 0.057762265046662105;
// log10(19999): the highest stored low-pass frequency that is still on.
const double kLog19999Hz = std::log10(19999.0);

// Design types whose filters carry the band's gain (the rest are pass types).
bool IsGainBearing(int32_t designType) { return designType <= 7 || designType == 11 || designType == 12; }

// Width 0..1 to Q: 20 at width 0, 0.05 at width 1.
double QOfWidth(double width) { return 20.0 - 19.95 * std::pow(width, 0.25); }

bool BandListenActive(const KEqShapeProcessor& eq) { return (eq.autoListen || eq.listening) && eq.listenedBand >= 0; }

// n = 1: one first-order section; n >= 2: n - 1 Butterworth sections.
int32_t DesignModuleCascade(KBiquadFilter* cascade, int32_t type, int32_t firstOrderType, double f, double fs) {
    const int32_t n = type;
    if (n <= 0) return 0;
    if (n == 1) {
        cascade[0].Design(firstOrderType, 0.0, f, fs, 0.7071067811865476);
        return 1;
    }
    const int32_t sections = std::min(n - 1, KEqCascade::kModuleSections);
    for (int32_t j = 0; j < sections; ++j) cascade[j].Design(firstOrderType - 2, 0.0, f, fs, ButterworthQ(n - 2, j));
    return sections;
}

}  // namespace

KEqCascade::~KEqCascade() {
    for (size_t i = 0; i < sections_.size(); ++i)
        if (pending_[i].built) sections_[i]->~KEqBandSection();
}

void KEqCascade::Setup(int32_t bands, int32_t channels) {
    channels_ = std::max(channels, 1);
    const size_t n = static_cast<size_t>(std::max(bands, 0)) * kSectionsPerBand + 1;
    if (sections_.size() < n) {
        const size_t more = n - sections_.size();
        sectionBlocks_.emplace_back(static_cast<std::byte*>(
            ::operator new[](more * sizeof(KEqBandSection), std::align_val_t{alignof(KEqBandSection)})));
        std::byte* at = sectionBlocks_.back().get();
        for (size_t i = 0; i < more; ++i)
            sections_.push_back(reinterpret_cast<KEqBandSection*>(at + i * sizeof(KEqBandSection)));
        pending_.resize(n);
    }
    // Every section's reserve in one block: a cascade holds hundreds of
    // sections of three groups each, and one allocation per reserve was most
    // of the heap calls set-up made. Blocks of earlier set-ups stay: groups
    // that had room keep it. Every section's near part comes first, then
    // every far part (see KEqBandSection::Reserve): the far parts are most
    // of the block and stay untouched until designs use them. Sections not
    // built yet are alike and want what a new section wants.
    static const KEqBandSection kFresh;
    const size_t freshNear = kFresh.NearRoomWanted(channels_);
    const size_t freshFar = kFresh.FarRoomWanted(channels_, kReservedBiquads);
    size_t nearBytes = 0, farBytes = 0;
    for (size_t i = 0; i < sections_.size(); ++i) {
        if (pending_[i].built) {
            nearBytes += sections_[i]->NearRoomWanted(channels_);
            farBytes += sections_[i]->FarRoomWanted(channels_, kReservedBiquads);
        } else if (pending_[i].channels < channels_) {
            nearBytes += freshNear;
            farBytes += freshFar;
        }
    }
    if (nearBytes + farBytes > 0) {
        reserveBlocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(nearBytes + farBytes));
        std::byte* near = reserveBlocks_.back().get();
        std::byte* far = near + nearBytes;
        for (size_t i = 0; i < sections_.size(); ++i) {
            PendingSection& p = pending_[i];
            if (p.built) {
                sections_[i]->Reserve(channels_, kReservedBiquads, near, far);
            } else if (p.channels < channels_) {
                p.near = near;
                p.far = far;
                p.channels = channels_;
                near += freshNear;
                far += freshFar;
            }
        }
    }
    // Fresh pages read as zero; heap room is zeroed here.
    const size_t workBytes = static_cast<size_t>(2 * channels_ + 3) * kChunkFrames * sizeof(float);
    work_ = KUntouchedBlock(workBytes);
    if (!work_.OwnPages()) std::memset(work_.get(), 0, workBytes);
    runningGains_.assign(sections_.size() * static_cast<size_t>(channels_), 0.0);
    runningGainsValid = 0;
    count_ = std::min(count_, static_cast<int32_t>(sections_.size()));
}

void KEqCascade::Build(size_t index) {
    PendingSection& p = pending_[index];
    KEqBandSection* s = ::new (static_cast<void*>(sections_[index])) KEqBandSection();
    p.built = true;
    // The room kept for it fits the channel count of the set-up that gave it,
    // at least today's.
    s->Reserve(channels_, kReservedBiquads, p.near, p.far);
}

KEqBandSection* KEqCascade::NextSection() {
    if (count_ >= static_cast<int32_t>(sections_.size())) return nullptr;
    const size_t i = static_cast<size_t>(count_);
    if (!pending_[i].built) Build(i);
    return sections_[i];
}

namespace {

// Before a pass filter's redesign: a filter whose state runs (on, or fading
// out) keeps the coefficients that state ran with, unless an earlier redesign
// that no chunk has moved from yet kept them already.
void KeepBefore(KEqCascade::PassFilterBefore& before, const KBiquadFilter* filters, int32_t count, bool running) {
    if (before.due || !running || count <= 0) return;
    for (int32_t k = 0; k < count; ++k) std::copy_n(filters[k].c, 5, before.c[k]);
    before.count = count;
    before.due = 1;
}

// After it: a move is due only where the running filter's coefficients
// changed.
void SettleBefore(KEqCascade::PassFilterBefore& before, const KBiquadFilter* filters, int32_t count, bool on) {
    if (!before.due) return;
    bool same = before.count == count;
    for (int32_t k = 0; same && k < count; ++k) same = std::equal(filters[k].c, filters[k].c + 5, before.c[k]);
    if (same || !on) before.due = 0;
}

}  // namespace

void KEqCascade::SetupPassFilters(const KEqShapeProcessor& eq) {
    KeepBefore(highPassBefore, highPass, highPassCount, highPassOn || highPassWeight > 0.0f);
    KeepBefore(lowPassBefore, lowPass, lowPassCount, lowPassOn || lowPassWeight > 0.0f);
    highPassOn = 0;
    lowPassOn = 0;
    const double fs = eq.sampleRate;
    if (!BandListenActive(eq) && !frequencyListen) {
        if (eq.hasHighPass) {
            const double f = std::pow(10.0, eq.highPassFrequency);
            if (f >= 21.0) {
                highPassOn = 0.499 * fs >= f ? 1 : 0;
                if (highPassOn) highPassCount = DesignModuleCascade(highPass, eq.highPassType, 7, f, fs);
            }
        }
        if (eq.hasLowPass) {
            const double f = std::pow(10.0, eq.lowPassFrequency);
            // Compared as stored (log10 Hz): 10^log10(19999) comes out a little
            // above 19999, and a low-pass set there must still be on.
            if (eq.lowPassFrequency <= kLog19999Hz) {
                lowPassOn = 0.499 * fs >= f ? 1 : 0;
                if (lowPassOn) lowPassCount = DesignModuleCascade(lowPass, eq.lowPassType, 6, f, fs);
            }
        }
    }
    SettleBefore(highPassBefore, highPass, highPassCount, highPassOn != 0);
    SettleBefore(lowPassBefore, lowPass, lowPassCount, lowPassOn != 0);
}

bool KEqCascade::Rebuild(KEqShapeProcessor& eq, bool wait) {
    if (eq.sampleRate < 1.0) return true;
    KTryLockHold hold(ownerLock_, wait, true);
    if (hold.Failed()) {
        if (wait) throw KException(KString("Could not acquire lock."), KException::General);
        return false;
    }
    eq.graph.SetBandListLock(ownerLock_);
    RebuildLocked(eq);
    fixedPairsOnly = FixedPairsOnly() ? 1 : 0;
    return true;
}

bool KEqCascade::FixedPairsOnly() {
    if (dryInputNeeded) return false;
    for (int32_t k = 0; k < count_; ++k) {
        const KEqBandSection& s = *sections_[static_cast<size_t>(k)];
        if ((s.dynamic && !s.listen) || !s.channelEnable[0] || !s.channelEnable[1]) return false;
    }
    return true;
}

void KEqCascade::DesignListenSection(KEqBandSection& s, bool sideChain, int32_t designType, double gain,
                                     double frequency, double sampleRate, double q, double width, double order) {
    s.staticGain = gain;
    s.dynamicRange = 0.0;
    s.dynamicRangeAsSet = 0.0;
    s.linkChannels = 1.0;
    s.channelEnable[0] = 1;
    s.channelEnable[1] = 1;
    s.linkGridOn = 0;
    s.listen = 0;
    s.sideChain = sideChain ? 1 : 0;
    s.inputMeasurement = 0;
    s.dynamic = 0;
    s.delaySlot = -1;
    s.SetGroupCount(1);
    KEqFilterDesign::DesignPrototype(s.Group(0), designType, gain, frequency, sampleRate, q, width, order);
    s.detectorFilter = s.Group(0);
    s.perChannel = 0;
    s.detectorHighPassOn = 0;
    s.detectorLowPassOn = 0;
    s.gainShapeOn = 0;
    s.frequency = frequency;
    s.q = q;
}

void KEqCascade::ResetChannelDynamics(KEqChannelState& state) {
    state.Reset();
    runningGainsValid = 0;
}

void KEqCascade::InitChannelDynamics(KEqChannelState& state) {
    const int32_t n = std::min(count_, state.SectionCapacity());
    for (int32_t k = 0; k < n; ++k) {
        KEqBandSection& s = *sections_[static_cast<size_t>(k)];
        if (!s.dynamic) continue;
        s.detector.InitChannel(state.Detector(static_cast<size_t>(k)));
        if (s.transientOn) state.Transient(static_cast<size_t>(k)).Setup(s.transientWindow, s.transientRate);
    }
    state.boundGeneration = generation_;
}

void KEqCascade::RebuildLocked(const KEqShapeProcessor& eq) {
    const double fs = eq.sampleRate;
    SetupPassFilters(eq);
    ++generation_;
    count_ = 0;
    monitoredFirstSection[0] = -1;
    monitoredFirstSection[1] = -1;
    dryInputNeeded = 0;
    channelsDiffer = 0;
    anyDynamics = 0;
    if (frequencyListen) {
        KEqBandSection* s = NextSection();
        if (s == nullptr) return;
        DesignListenSection(*s, false, 15, 0.0, std::min(0.499 * fs, listenFrequency), fs, QOfWidth(listenWidth),
                            listenWidth, 1.0);
        s->listen = 1;
        ++count_;
        return;
    }
    int32_t first = 0;
    int32_t last = eq.BandPointCount() - 1;
    if (BandListenActive(eq)) {
        first = std::clamp(eq.listenedBand, 0, std::max(last, 0));
        last = first;
    }
    const float wet = eq.depth;
    if (wet - 1e-10f <= 0.0f) {
        changed_.store(true, std::memory_order_release);
        return;
    }
    const int32_t channels = eq.ChannelCount();
    for (int32_t i = first; i <= last; ++i) {
        KEqBand& band = *eq.bands[static_cast<size_t>(i)];
        const int32_t before = count_;
        if (!BandListenActive(eq) && (!band.on || band.mute)) continue;
        if (band.dynamics && band.dynamics->enabled && band.dynamics->inputMeasurement) dryInputNeeded = 1;
        if (BuildBandSections(eq, band, i, wet)) anyDynamics = 1;
        // A band that built nothing has no first section to point at.
        for (int32_t m = 0; m < 2; ++m)
            if (monitoredBand[m] == i && count_ > before) monitoredFirstSection[m] = before;
        if (channels >= 2) {
            if (!band.channelEnable[0] || !band.channelEnable[1]) channelsDiffer = 1;
            if (band.dynamics &&
                (band.dynamics->linkGridEnabled || std::fabs(band.dynamics->linkChannels - 1.0) >= 1e-10) &&
                std::fabs(band.dynamics->depth) >= 1e-4)
                channelsDiffer = 1;
        }
    }
    changed_.store(true, std::memory_order_release);
}

bool KEqCascade::BuildBandSections(const KEqShapeProcessor& eq, KEqBand& band, int32_t bandIndex, float wet) {
    const double fs = eq.sampleRate;
    const bool dynamicsOn = band.dynamics && band.dynamics->enabled;
    double g = band.smoothedGain * static_cast<double>(wet);
    double d = (dynamicsOn ? band.appliedDynamicsDepth : 0.0) * static_cast<double>(wet);
    const int32_t t = CompressorDesignType(band.type);
    const bool gainBearing = IsGainBearing(t);
    const bool result = gainBearing && std::fabs(d) >= 1e-10;
    const bool listen = BandListenActive(eq);
    if (gainBearing && std::fabs(g) < 1e-10 && std::fabs(d) < 1e-10 && !listen) return false;

    double f = std::pow(10.0, band.smoothedX) * eq.frequencyScale;
    double fc = std::max(std::min(f, fs / 2.0 - 1.0), 20.0);
    const double q = QOfWidth(band.smoothedQ);
    const double width = band.smoothedQ;

    if (listen) {
        KEqBandSection* s = NextSection();
        if (s == nullptr) return result;
        s->SetGroupCount(1);
        KEqFilterDesign::DesignContribution(s->Group(0), t, g, fc, fs, q, width, band.order, true);
        s->detectorFilter = s->Group(0);
        s->staticGain = g;
        s->dynamicRange = 0.0;
        s->dynamicRangeAsSet = 0.0;
        s->linkChannels = 1.0;
        s->channelEnable[0] = 1;
        s->channelEnable[1] = 1;
        s->linkGridOn = 0;
        s->listen = 1;
        s->detectorHighPassOn = 0;
        s->detectorLowPassOn = 0;
        s->gainShapeOn = 0;
        s->sideChain = band.dynamics ? band.dynamics->sideChain : 0;
        s->inputMeasurement = 0;
        s->dynamic = 0;
        s->perChannel = 0;
        s->delaySlot = -1;
        s->band = &band;
        s->frequency = fc;
        s->q = q;
        ++count_;
        return result;
    }

    const int32_t h = std::min(band.harmonicsMaxCount, 16);
    if (!gainBearing) g = 0.01;
    double fh = fc;
    double qh = q;
    double wh = width;
    DetectorBase base{fc, q, width, fc};
    const bool byFundamental = band.dynamics && band.dynamics->harmonicsByFundamental;
    const double semitones = band.harmonicsSemitones;
    const bool octave = std::fabs(semitones - 12.0) < 1e-10;
    for (int32_t i = 0; i <= h; ++i) {
        if (i == 0 || band.harmonicItems[i - 1]) {
            KEqBandSection* s = NextSection();
            if (s == nullptr) break;
            SetupBandSection(*s, band, t, gainBearing ? g : 0.0, d, fh, fs, qh, wh, DelaySlot(bandIndex, i), base);
            ++count_;
        }
        g *= band.harmonicsDepth;
        d *= band.harmonicsDepth;
        if (std::fabs(g) < 0.001 && std::fabs(d) < 0.001) break;
        if (band.harmonicsLinear) {
            const double m = octave ? static_cast<double>(i + 2)
                                    : std::pow(static_cast<double>(i + 2), std::exp(semitones * kLn2Over12) / 2.0);
            fh = fc * m;
            const double q2 = 0.9 * qh + 2.0;
            wh = std::max(wh * qh / q2, 0.0);
            qh = q2;
        } else {
            fh = octave ? fh * 2.0 : fh * std::exp(semitones * kLn2Over12);
        }
        if (fh >= fs / 2.0) break;
        // A band measuring its harmonics by the fundamental keeps listening
        // where the fundamental is.
        if (!byFundamental) {
            base.frequency = fh;
            base.q = qh;
            base.width = wh;
        }
    }
    return result;
}

void KEqCascade::SetupBandSection(KEqBandSection& s, KEqBand& band, int32_t designType, double staticGain, double depth,
                                  double frequency, double sampleRate, double q, double width, int32_t delaySlot,
                                  const DetectorBase& base) {
    const KEqBandDynamics* dyn = band.dynamics.get();
    s.detectionMode = dyn ? dyn->mode : 0;
    s.detectionShape = dyn ? dyn->shape : 0;
    s.staticGain = staticGain;
    s.linkChannels = dyn ? dyn->linkChannels : 1.0;
    s.linkGridOn = dyn ? dyn->linkGridEnabled : 0;
    if (s.linkGridOn)
        s.CopyLinkGrid(dyn->linkGrid);
    else
        s.linkGridSize = 0;
    s.channelEnable[0] = band.channelEnable[0];
    s.channelEnable[1] = band.channelEnable[1];
    s.perChannel = (s.linkGridOn || std::fabs(s.linkChannels - 1.0) >= 1e-10) ? 1 : 0;
    s.detectorDelay = dyn ? dyn->DetectorDelaySamples(sampleRate) : 0;
    s.delaySlot = delaySlot;
    s.band = &band;
    const bool gainBearing = IsGainBearing(designType);
    s.dynamic = gainBearing && std::fabs(depth) >= 1e-4 ? 1 : 0;
    s.dynamicRange = gainBearing ? depth : 0.0;
    s.dynamicRangeAsSet = s.dynamicRange;
    s.listen = 0;
    s.inputMeasurement = dyn ? dyn->inputMeasurement : 0;
    s.sideChain = dyn ? dyn->sideChain : 0;
    s.frequency = frequency;
    s.q = q;
    const int32_t groups = s.perChannel ? channels_ : 1;
    s.SetGroupCount(groups);
    // A dynamic section that has run starts from the gains it last reached,
    // channel by channel, so a rebuild does not jump back to the static gain.
    const bool fromSlots = s.dynamic && runningGainsValid;
    const double designGain = fromSlots ? RunningGain(count_, 0) : staticGain;
    KEqFilterDesign::DesignPrototype(s.Group(0), designType, designGain, frequency, sampleRate, q, width, band.order);
    for (int32_t c = 1; c < groups; ++c) {
        if (fromSlots)
            KEqFilterDesign::DesignPrototype(s.Group(c), designType, RunningGain(count_, c), frequency, sampleRate, q,
                                             width, band.order);
        else
            s.Group(c) = s.Group(0);
    }
    if (s.dynamic) SetupDynamics(s, band, designType, sampleRate, base);
}

void KEqCascade::SetupDynamics(KEqBandSection& s, const KEqBand& band, int32_t designType, double sampleRate,
                               const DetectorBase& base) {
    const double frequency = base.frequency;
    const double q = base.q;
    const double width = base.width;
    const KEqBandDynamics& dyn = *band.dynamics;
    s.levelGainOn = std::fabs(dyn.levelGain) >= 1e-10 ? 1 : 0;
    s.levelGain = s.levelGainOn ? static_cast<float>(std::pow(10.0, dyn.levelGain / 20.0)) : 1.0f;
    // The threshold in the detection shape's domain: power, amplitude or
    // the logarithm of the power.
    const float t2 = static_cast<float>(dyn.threshold * dyn.threshold);
    if (s.detectionShape == 1)
        s.threshold = std::sqrt(t2);
    else if (s.detectionShape == 2)
        s.threshold = std::log(std::clamp(t2, 1e-10f, 0.99999f));
    else
        s.threshold = t2;
    if (s.detectionMode != 2) {
        KEqFilterDesign::DesignContribution(s.detectorFilter, designType, 0.0, frequency, sampleRate, q, width,
                                            band.order, false);
        if (s.detectionMode == 0) {
            // A narrow or edge band sees less of the signal's power: the
            // range is widened so that equal levels move bands alike.
            double k = 1.0;
            if (designType == 0 || designType == 1)
                k = 2.0 * std::sqrt(std::max(q, 0.25));
            else if (designType == 4 || designType == 11 || designType == 6)
                k = -0.3 * std::log10(frequency) + 2.290308998699194;
            else if (designType == 5 || designType == 12 || designType == 7)
                k = 0.45 * std::log10(frequency) + 0.4145365019512084;
            s.dynamicRange *= k;
        }
    } else {
        s.detectorFilter.Clear();
    }
    s.detectorHighPassOn = 0;
    s.detectorLowPassOn = 0;
    if (dyn.bandPassEnabled) {
        const double x = dyn.highPass;
        if (x - 1e-10 > kLog10Of20) {
            s.detectorHighPassOn = 1;
            s.detectorHighPass.Design(5, 0.0, std::pow(10.0, x), sampleRate, QOfWidth(dyn.highPassQ));
            s.dynamicRange *= 0.45 * x + 0.4145365019512084;
        }
        const double y = dyn.lowPass;
        if (y < 4.301029995563981) {
            s.detectorLowPassOn = 1;
            s.detectorLowPass.Design(4, 0.0, std::pow(10.0, y), sampleRate, QOfWidth(dyn.lowPassQ));
            s.dynamicRange *= -0.3 * y + 2.290308998699194;
        }
    }
    s.transientAmount = static_cast<float>(dyn.transient);
    s.transientOn = s.transientAmount >= 1e-8f ? 1 : 0;
    if (s.transientOn) {
        s.transientRate = sampleRate;
        s.transientRateRatio = sampleRate * 2.2675736961451248e-05;
        s.transientCoefficient = KEqBandSection::TransientCoefficient(s.transientWindow);
    }
    // The curve is read where it lies; a shift or scale is applied to the
    // values it gives, so no copy of it is made here on the audio thread.
    s.gainShapeOn = dyn.gainShapeEnabled;
    s.gainShapeShift = dyn.gainShapeShift;
    s.gainShapeScale = dyn.gainShapeScale;
    s.gainShapeMapped = std::fabs(dyn.gainShapeShift) >= 1e-10 || std::fabs(dyn.gainShapeScale - 1.0) >= 1e-10 ? 1 : 0;
    if (s.gainShapeOn) {
        try {
            dyn.dynamicGainShape.Evaluate(s.gainShape);
        } catch (const KException&) {
            // A curve with a point type the evaluator does not know: the
            // section runs without its shape rather than failing the block.
            s.gainShapeOn = 0;
        }
    }
    KLevelDetectorSettings settings;
    settings.Reset();
    settings.sampleRate = sampleRate;
    settings.rmsLength = dyn.rmsLength;
    settings.peakHold = dyn.peakHold;
    // The band's own frequency: every harmonic of a band reacts alike.
    const double fr =
        (designType == 4 || designType == 11 || designType == 6) ? base.bandFrequency / 2.0 : base.bandFrequency;
    const double attack = std::fabs(dyn.attack) < 1e-10 ? 1.0 / std::clamp(fr, 40.0, 1000.0) : dyn.attack;
    settings.attack = attack;
    settings.release = std::fabs(dyn.release) >= 1e-10 ? dyn.release : 5.0 * std::max(attack, 0.001);
    settings.threshold = 0.0;
    settings.releaseTimeMode = KReleaseTimeMode::Opto;
    s.detector.Setup(settings);
    s.attack = attack;
}

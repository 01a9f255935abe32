// The level detector's log-release loop, compiled once per instruction set:
// the including unit defines LEVEL_RUNS_BUILD as the namespace of its build.
// Only the LevelRuns build units include this file; everything here but the
// two entry points has internal linkage, so no build can hand its code to
// another through the linker.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "dsp/dynamics/detector/LevelRunBuilds.h"
#include "dsp/simd/math/BlockMath.h"
#include "dsp/simd/math/BlockMathBuilds.h"
#include "dsp/simd/math/BlockMathPasses.h"
#include "platform/vector/KVec.h"

namespace LevelRuns::LEVEL_RUNS_BUILD {

namespace {

// How far a release log state must lie above ln(x + 1e-15) of the next target
// to be taken as no attack without computing the level.
constexpr double kClearMargin = 1e-4;
// How far a grouped release step must miss that margin for the miss to
// stand in every group form of the step: the forms from different starts
// differ by a few rounding steps of logarithms (below 1e-12).
constexpr double kSureMiss = 1e-9;

// The linear one-pole attack, which runs in groups of four steps.
struct LinearAttack {
    double operator()(double y, double x, double c) const { return (y - x) * c + x; }
};

// Any other non-log attack rule of the channel.
struct RuleAttack {
    KDetectorChannelState* channel;
    KDetectorStepRule rule;
    double operator()(double y, double x, double c) const {
        double unused = 0.0;
        return rule(*channel, y, x, c, 0.0, unused);
    }
};

// A gap between a log state and a target's logarithm that their rounding
// cannot close: lx lies within 2 float ulps of ln(x + 1e-15), which for a
// target of at least 1e-6 is within 1e-5 + 1e-6 |lx|, and |lx| stays below
// 89 for every float (one number in place of that sum at every step).
constexpr double kClearLogGap = 1e-4;

// Whether bound(exp(logLevel)) < x, the attack test of the step after a log
// one-pole release step, mostly decided on the logarithms: lx is the block's
// ln(x + 1e-15), within 2 float ulps. Close calls and tiny targets compute the
// level with the same exponential the outputs use.
inline bool BelowTarget(double logLevel, float target, float lx, const LevelBound& bound) {
    const double x = target;
    if (!(x > 0.0)) return false;  // the level is positive
    bool below;
    const double d = logLevel - static_cast<double>(lx);
    if (x >= 1e-6 && std::fabs(d) > kClearLogGap)
        below = d < 0.0;
    else if (x < 1e-6 && logLevel > -13.0)  // exp(-13) > 2e-6
        below = false;
    else
        below = BlockMath::ExpScalar(logLevel) < x;
    if (bound.floored) return below && bound.floor < x;
    if (bound.limit) return below || 1.0 < x;
    return below;
}

// The levels of log states as floats, bounded; returns the running maximum
// (at least peak; NaN never counts). The exponential, the bound and the
// maximum are one pass: the bounds in float give the float of the bounded
// double, as rounding to float keeps the order. Kept out of line: inlined,
// it costs the runs' loop around it registers. The block math's build of
// this instruction set is called straight, without the block math's own
// choice: every build of it gives the same bits.
// noMaximum: the floats alone, peak handed back as it came (peak comes
// before the bound, so that it arrives in the register it goes back in).
[[gnu::noinline]] float StoreLevels(const double* logLevels, float* out, int32_t n, float peak, const LevelBound& bound,
                                    bool noMaximum) {
    const int32_t kind = bound.floored ? 1 : bound.limit ? 2 : 0;
#if defined(__AVX2__) && !defined(__AVX512F__)
    // The lanes' pass in line, compiled here as the block math's build of
    // this instruction set is: the floats without a call and its choice of
    // bound.
    if (noMaximum) {
        const float floor = static_cast<float>(bound.floor);
        if (kind == 1) return BlockMath::passes::ExpToBoundedAlone<1>(logLevels, out, n, floor, peak);
        if (kind == 2) return BlockMath::passes::ExpToBoundedAlone<2>(logLevels, out, n, floor, peak);
        return BlockMath::passes::ExpToBoundedAlone<0>(logLevels, out, n, floor, peak);
    }
#else
    if (noMaximum)
        return BlockMath::LEVEL_RUNS_BUILD::ExpBlockToBoundedFloatsAlone(logLevels, out, n, kind,
                                                                         static_cast<float>(bound.floor), peak);
#endif
    return BlockMath::LEVEL_RUNS_BUILD::ExpBlockToBoundedFloats(logLevels, out, n, kind,
                                                                static_cast<float>(bound.floor), peak);
}

// Four steps of the one-pole recursion s' = c s + (1 - c) x from s over
// x[0..3]: s1 = c s + b0, s2 = c^2 s + (c b0 + b1),
// s3 = c^3 s + (c^2 b0 + c b1 + b2), s4 = c^4 s + (c^3 b0 + c^2 b1 + c b2 + b3)
// with b = (1 - c) x, each sum from the left. The recursion's own chain is
// the one multiply and add of s4; the other steps hang off it. Below and
// Above compute a group and say whether it is kept, Write stores it; the
// wide form computes the four lanes at once, adding zeros where a lane has
// fewer terms (a zero changes no sum), so that every lane rounds as the
// scalar sum does. The object holds only the coefficients: a group's lanes
// and the running peak live in the caller's locals (Group, Peaks), so that
// the level carried from group to group stays in registers instead of
// passing through memory that the output stores might alias.
#if defined(__AVX2__)
class FourSteps {
public:
    struct Group {
        __m256d steps;
        double last;
    };
    using Peaks = __m128;
    // Release groups say which tries after a miss surely fail.
    static constexpr bool kFutileTries = true;

    // No powers, for runs that take no groups (never read).
    FourSteps() : rows_(nullptr) {}
    // The powers of c from the channel's cache, built there first when it
    // holds another coefficient's: most blocks keep their coefficients, and
    // the groups read the rows from memory as they would a copy on the
    // stack.
    FourSteps(KDetectorChannelState::GroupPowers& cache, double c) : rows_(cache.rows) {
        if (!(cache.of == c)) [[unlikely]]
            Build(cache, c);
    }
    static Peaks NoPeaks() { return _mm_set1_ps(-3.4e38f); }
    // Attack group: every step's target above the level before it, and the
    // step after the group an attack too unless the group ends the block
    // (kLast: x[4] is not read).
    template <bool kLast>
    bool Below(double y, const float* x, Group& g) const {
        Run(y, x, g);
        return Kept<kLast>(_mm256_movemask_pd(_mm256_cmp_pd(g.steps, Next<kLast>(x), _CMP_LT_OQ)));
    }
    // Release group: every log state clearly above the next target's log
    // (kCapped: and every next target clearly below 1.0, which the limit
    // would otherwise turn into an attack).
    // A group that is not kept also says how many of the next groups,
    // tried one step further each, surely fail too (futile): a step that
    // misses the margin by far more than the rounding that tells its group
    // form from another start's makes every group over it fail. Their tries
    // would change nothing, so the runs leave them out.
    template <bool kLast, bool kCapped>
    bool Above(double s, const float* lx, Group& g, int32_t& futile) const {
        Run(s, lx, g);
        const __m256d next = Next<kLast>(lx);
        const __m256d lowered = _mm256_sub_pd(g.steps, _mm256_set1_pd(kClearMargin));
        __m256d kept = _mm256_cmp_pd(lowered, next, _CMP_GT_OQ);
        if constexpr (kCapped)
            kept = _mm256_and_pd(kept, _mm256_cmp_pd(next, _mm256_set1_pd(-kClearMargin), _CMP_LT_OQ));
        if (Kept<kLast>(_mm256_movemask_pd(kept))) [[likely]]
            return true;
        // Sure misses: at or below the target's log with kSureMiss to spare
        // (a NaN is never sure), or, under the limit, a target not clearly
        // below 1.0 (the same target in every group over it).
        __m256d sure = _mm256_cmp_pd(_mm256_add_pd(lowered, _mm256_set1_pd(kSureMiss)), next, _CMP_LE_OQ);
        if constexpr (kCapped)
            sure = _mm256_or_pd(sure, _mm256_cmp_pd(next, _mm256_set1_pd(-kClearMargin), _CMP_GE_OQ));
        // The group over the last step of a block's end has no next target.
        const int misses = _mm256_movemask_pd(sure) & (kLast ? 7 : 15);
        // The highest sure miss, in lane k, lies in the next k groups' reach.
        futile = misses == 0 ? 0 : 31 - __builtin_clz(static_cast<unsigned>(misses));
        return false;
    }
    static void WriteFloats(const Group& g, float* out, Peaks& peaks) {
        const __m128 f = _mm256_cvtpd_ps(g.steps);
        _mm_storeu_ps(out, f);
        peaks = _mm_max_ps(f, peaks);
    }
    static void WriteDoubles(const Group& g, double* out) { _mm256_storeu_pd(out, g.steps); }
    // The peak with the largest level WriteFloats stored (NaN never counts).
    // The lanes are taken in order, straight from the register: a loop over
    // a stored copy costs four times the compares once per call.
    static float Peak(const Peaks& peaks, float peak) {
        const float lanes[4] = {_mm_cvtss_f32(peaks), _mm_cvtss_f32(_mm_movehdup_ps(peaks)),
                                _mm_cvtss_f32(_mm_movehl_ps(peaks, peaks)),
                                _mm_cvtss_f32(_mm_shuffle_ps(peaks, peaks, 3))};
        peak = lanes[0] > peak ? lanes[0] : peak;
        peak = lanes[1] > peak ? lanes[1] : peak;
        peak = lanes[2] > peak ? lanes[2] : peak;
        return lanes[3] > peak ? lanes[3] : peak;
    }

private:
    static __m256d Load(const float* x) { return _mm256_cvtps_pd(_mm_loadu_ps(x)); }
    // x[1..4], or x[1..3] and x[3] again when x[4] lies past the end.
    template <bool kLast>
    static __m256d Next(const float* x) {
        if constexpr (kLast) return _mm256_permute4x64_pd(Load(x), 0xf9);
        return Load(x + 1);
    }
    template <bool kLast>
    static bool Kept(int mask) {
        return kLast ? (mask & 7) == 7 : mask == 15;
    }
    // The powers in whole lanes, each lane's product as the scalar one
    // (c c, (c c) c, (c c)(c c)), and the lanes of the powers row blended
    // from them: fewer steps than the scalars put together lane by lane.
    static void Build(KDetectorChannelState::GroupPowers& cache, double c) {
        const __m256d k1 = _mm256_set1_pd(c);
        const __m256d k2 = _mm256_mul_pd(k1, k1);
        const __m256d k3 = _mm256_mul_pd(k2, k1);
        const __m256d k4 = _mm256_mul_pd(k2, k2);
        _mm256_storeu_pd(cache.rows[0],
                         _mm256_blend_pd(_mm256_blend_pd(k1, k2, 0x2), _mm256_blend_pd(k3, k4, 0x8), 0xc));
        _mm256_storeu_pd(cache.rows[1], k1);
        _mm256_storeu_pd(cache.rows[2], k2);
        _mm256_storeu_pd(cache.rows[3], k3);
        _mm256_storeu_pd(cache.rows[4], _mm256_sub_pd(_mm256_set1_pd(1.0), k1));
        cache.of = c;
    }
    void Run(double s, const float* x, Group& g) const {
        const __m256d b = _mm256_mul_pd(_mm256_loadu_pd(rows_[4]), Load(x));
        const __m256d b2 = _mm256_permute2f128_pd(b, b, 0x08);           // 0, 0, b0, b1
        const __m256d b3 = _mm256_unpacklo_pd(_mm256_setzero_pd(), b2);  // 0, 0, 0, b0
        const __m256d b1 = _mm256_shuffle_pd(b2, b, 0x4);                // 0, b0, b1, b2
        __m256d q =
            _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(rows_[3]), b3), _mm256_mul_pd(_mm256_loadu_pd(rows_[2]), b2));
        q = _mm256_add_pd(q, _mm256_mul_pd(_mm256_loadu_pd(rows_[1]), b1));
        q = _mm256_add_pd(q, b);
        const __m128d high = _mm256_extractf128_pd(q, 1);
        g.last = rows_[0][3] * s + _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
        g.steps = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(rows_[0]), _mm256_set1_pd(s)), q);
    }

    const double (*rows_)[4];
};
#else
class FourSteps {
public:
    struct Group {
        double s[4];
        double last;
    };
    using Peaks = float;
    static constexpr bool kFutileTries = false;

    FourSteps() : c1_(0.0), c2_(0.0), c3_(0.0), c4_(0.0), feed_(0.0) {}
    // The channel's cache serves the wide build; here the powers are built.
    FourSteps(KDetectorChannelState::GroupPowers&, double c)
        : c1_(c), c2_(c * c), c3_(c2_ * c), c4_(c2_ * c2_), feed_(1.0 - c) {}
    static Peaks NoPeaks() { return -3.4e38f; }
    template <bool kLast>
    bool Below(double y, const float* x, Group& g) const {
        Run(y, x, g);
        return g.s[0] < x[1] && g.s[1] < x[2] && g.s[2] < x[3] && (kLast || g.s[3] < static_cast<double>(x[4]));
    }
    // The base build tries every group (futile stays 0): it is the plain
    // form the wide build's left-out tries are checked against.
    template <bool kLast, bool kCapped>
    bool Above(double s, const float* lx, Group& g, int32_t&) const {
        Run(s, lx, g);
        for (int32_t k = 0; k < (kLast ? 3 : 4); ++k) {
            const double next = lx[k + 1];
            if (!(g.s[k] - kClearMargin > next) || (kCapped && !(next < -kClearMargin))) return false;
        }
        return true;
    }
    static void WriteFloats(const Group& g, float* out, Peaks& peaks) {
        float f[4];
        for (int32_t k = 0; k < 4; ++k) out[k] = f[k] = static_cast<float>(g.s[k]);
        const float p12 = f[1] > f[0] ? f[1] : f[0], p34 = f[3] > f[2] ? f[3] : f[2];
        const float p = p34 > p12 ? p34 : p12;
        peaks = p > peaks ? p : peaks;
    }
    static void WriteDoubles(const Group& g, double* out) { std::memcpy(out, g.s, sizeof(g.s)); }
    static float Peak(const Peaks& peaks, float peak) { return peaks > peak ? peaks : peak; }

private:
    void Run(double s, const float* x, Group& g) const {
        const double b0 = feed_ * static_cast<double>(x[0]), b1 = feed_ * static_cast<double>(x[1]);
        const double b2 = feed_ * static_cast<double>(x[2]), b3 = feed_ * static_cast<double>(x[3]);
        g.s[0] = c1_ * s + b0;
        g.s[1] = c2_ * s + (c1_ * b0 + b1);
        g.s[2] = c3_ * s + (c2_ * b0 + c1_ * b1 + b2);
        g.s[3] = c4_ * s + (c3_ * b0 + c2_ * b1 + c1_ * b2 + b3);
        g.last = g.s[3];
    }

    double c1_, c2_, c3_, c4_, feed_;
};
#endif

// One channel's pass through a block with the log one-pole release and a
// non-log attack, one run of attacks or of releases at a time. Release runs
// advance only the log state; their levels are formed afterwards by one
// block exponential. An attack step needs the level, and the log state is
// rebuilt only when a release follows an attack run.
//
// Runs go four steps at a time (FourSteps), which shortens the serial chain
// to one multiply and add per four samples. The group is kept when every
// step in it is clearly followed by another step of the same kind (a group
// that ends the chunk only needs its own steps to be of one kind: the next
// block decides the step after it exactly); otherwise one step is taken
// alone and decided exactly. The results differ from single steps only by
// double rounding. A release-time rule changes the release coefficient only
// every kTimeRuleSteps steps, so a group is taken only when the counter
// reaches that step at the group's last step or later; the rule then reads
// the level of exactly that step, and the groups go on with the new
// coefficient's powers. Under the limit a target above 1.0 starts an attack
// however high the log state lies, so release groups also need their next
// targets clearly below 1.0, and attacks go step by step.
template <class AttackStep>
class LogReleaseRuns {
public:
    // logLevels: scratch for a chunk's log states (the longest chunk's
    // count), the same for every chunk: a run that ends a chunk leaves its
    // log states there until they are stored.
    LogReleaseRuns(KDetectorChannelState& c, const Rules& rules, AttackStep step, double* logLevels)
        : c_(c),
          rules_(rules),
          logLevels_(logLevels),
          step_(step),
          limit_(rules.bound.limit),
          groupedAttack_(std::is_same_v<AttackStep, LinearAttack> && !rules.bound.floored && !rules.bound.limit),
          release_(c.releasePowers, c.releaseCoefficient),
          y_(c.level),
          rc_(c.releaseCoefficient),
          rf_(1.0 - c.releaseCoefficient),
          counter_(c.stepCounter),
          logState_(c.logLevel),
          logValid_(c.level == c.logLevelOf) {}

    // The next chunk of targets, where its levels go (out may be targets)
    // and the targets' logarithms.
    void Start(const float* targets, float* out, const float* logs, int32_t count) {
        StoreEndingRun();
        chunk_ = targets;
        out_ = out;
        lx_ = logs;
        m_ = count;
        i_ = 0;
    }
    bool Done() const { return i_ >= m_; }

    // The attack run and the release run that start at the next sample.
    // Inlined into its loops: the run state then stays in registers from
    // one call to the next instead of going through the object each time.
    [[gnu::always_inline]] void Next() {
        double* const logLevels = logLevels_;
        const float* const chunk = chunk_;
        float* const out = out_;
        const float* const lx = lx_;
        const int32_t m = m_;
        const LevelBound bound = rules_.bound;
        const KLevelDetector::ReleaseTimeRule timeRule = rules_.timeRule;
        const double ac = c_.attackCoefficient;
        double rf = rf_;
        int32_t i = i_;
        double y = y_;
        double rc = rc_;
        int32_t counter = counter_;
        float peak = peak_;
        FourSteps::Peaks groupPeaks = groupPeaks_;
        FourSteps::Group group;
        bool logValid = logValid_;
        if (i < m && y < static_cast<double>(chunk[i])) {
            logValid = false;
            // The attack groups' powers, built once an attack run has begun
            // (most blocks hold none, and their calls then build none) and
            // only for the rules that take groups.
            const FourSteps attack = groupedAttack_ ? FourSteps(c_.attackPowers, ac) : FourSteps();
            do {
                if (groupedAttack_ && GroupFits(timeRule, counter) &&
                    (i + 4 < m ? attack.Below<false>(y, chunk + i, group)
                               : i + 4 == m && attack.Below<true>(y, chunk + i, group))) {
                    FourSteps::WriteFloats(group, out + i, groupPeaks);
                    y = group.last;
                    i += 4;
                    if (timeRule && (counter += 4) >= kTimeRuleSteps) {
                        counter = 0;
                        NewReleaseCoefficient(timeRule(c_, *rules_.releaseTime, y), rc, rf);
                    }
                    continue;
                }
                y = Bounded(bound, step_(y, static_cast<double>(chunk[i]), ac));
                if (timeRule && ++counter >= kTimeRuleSteps) {
                    counter = 0;
                    NewReleaseCoefficient(timeRule(c_, *rules_.releaseTime, y), rc, rf);
                }
                const float f = static_cast<float>(y);
                out[i] = f;
                peak = f > peak ? f : peak;
                ++i;
            } while (i < m && y < static_cast<double>(chunk[i]));
        }
        if (i < m) {
            double logState = logState_;
            if (!logValid) {
                logState = std::log(y + kLogOffset);
                logValid = true;
            }
            const int32_t first = i;
            // Group tries known to fail (they hold for the coefficient they
            // were found with).
            int32_t futile = 0;
            for (;;) {
                // lx is within 2 float ulps (below 2e-5 here) of ln(x + 1e-15) >= ln x, so a
                // log state more than 1e-4 above it stays above the target's level.
                if (FourSteps::kFutileTries && futile > 0) {
                    --futile;
                } else if (GroupFits(timeRule, counter) && ReleaseGroup(logState, lx + i, m - i, group, futile)) {
                    FourSteps::WriteDoubles(group, logLevels + i);
                    logState = group.last;
                    i += 4;
                    if (timeRule && (counter += 4) >= kTimeRuleSteps) {
                        counter = 0;
                        NewReleaseCoefficient(ReleaseRule(timeRule, bound, logState), rc, rf);
                    }
                    if (i == m) break;
                    continue;
                }
                logState = rc * logState + rf * static_cast<double>(lx[i]);
                if (timeRule && ++counter >= kTimeRuleSteps) {
                    counter = 0;
                    NewReleaseCoefficient(ReleaseRule(timeRule, bound, logState), rc, rf);
                    futile = 0;
                }
                logLevels[i] = logState;
                if (++i == m || BelowTarget(logState, chunk[i], lx[i], bound)) break;
            }
            // The floats within 1.5 ulps of the double's; the level carried on
            // is the double one, as the exponential of the double block form.
            // A run that ends the chunk leaves them to StoreEndingRun, which
            // runs once the chunk's state is stored: called here, the call
            // would have the loop's whole state saved around it, and most
            // short blocks end in a release.
            if (i == m) {
                endingFirst_ = first;
            } else {
                peak = StoreLevels(logLevels + first, out + first, i - first, peak, bound, rules_.noBlockMaximum);
            }
            const double last = logState;
            y = Bounded(bound, std::fabs(last) <= 700.0 ? BlockMath::ExpScalar(last) : std::exp(last));
            logState_ = logState;
        }
        i_ = i;
        y_ = y;
        rc_ = rc;
        rf_ = rf;
        counter_ = counter;
        peak_ = peak;
        groupPeaks_ = groupPeaks;
        logValid_ = logValid;
    }

    // Stores the level, the coefficient, the counter, the levels of a run
    // that ended the last chunk and the block maximum (where the rules ask
    // for it). The state goes first, so that nothing but the peak is live
    // across the levels' call.
    [[gnu::always_inline]] void Finish() {
        c_.level = y_;
        c_.logLevel = logState_;
        c_.logLevelOf = logValid_ ? y_ : -1.0;
        c_.releaseCoefficient = rc_;
        c_.stepCounter = static_cast<uint8_t>(counter_);
        if (rules_.noBlockMaximum) return StoreEndingRun();
        // The group lanes' peak joins before the levels': the largest of the
        // same floats in another order (NaN never counts).
        peak_ = FourSteps::Peak(groupPeaks_, peak_);
        StoreEndingRun();
        c_.blockMaximum = std::max(-3.4e38, static_cast<double>(peak_));
    }

private:
    // The time rule's coefficient after a release step. Where the level
    // surely lies at or below the threshold, the rule reads no more than
    // that: it takes the threshold in place of the level's exponential, and
    // a rule whose coefficient is then one number is not called.
    double ReleaseRule(KLevelDetector::ReleaseTimeRule timeRule, const LevelBound& bound, double logState) const {
        const KLevelDetector::ReleaseTimeParameters& d = *rules_.releaseTime;
        if (logState < d.quietLogLevel) {
            if (d.quietConstant) return d.quietCoefficient;
            return timeRule(c_, d, d.threshold);
        }
        return timeRule(c_, *rules_.releaseTime, Bounded(bound, BlockMath::ExpScalar(logState)));
    }
    // The levels of the release run that ended the last chunk, if one did.
    [[gnu::always_inline]] void StoreEndingRun() {
        if (endingFirst_ < 0) return;
        peak_ = StoreLevels(logLevels_ + endingFirst_, out_ + endingFirst_, m_ - endingFirst_, peak_, rules_.bound,
                            rules_.noBlockMaximum);
        endingFirst_ = -1;
    }
    // Whether four steps from here leave the release-time counter at most at
    // the step that calls the rule.
    static bool GroupFits(KLevelDetector::ReleaseTimeRule timeRule, int32_t counter) {
        return !timeRule || counter <= kTimeRuleSteps - 4;
    }
    // The rule's new release coefficient, and the group powers built from it
    // when it moved.
    void NewReleaseCoefficient(double next, double& rc, double& rf) {
        if (next == rc) return;
        rc = next;
        rf = 1.0 - next;
        release_ = FourSteps(c_.releasePowers, next);
    }
    // A release group of the next four steps from s over lx (left: the
    // steps left in the chunk), when all four are kept.
    // futile: the next group tries known to fail, when this one fails.
    // In line: out of line, the group's lanes and the run state would pass
    // through memory at every try.
    [[gnu::always_inline]] bool ReleaseGroup(double s, const float* lx, int32_t left, FourSteps::Group& g,
                                             int32_t& futile) const {
        if (left > 4)
            return limit_ ? release_.Above<false, true>(s, lx, g, futile)
                          : release_.Above<false, false>(s, lx, g, futile);
        if (left < 4) return false;
        return limit_ ? release_.Above<true, true>(s, lx, g, futile) : release_.Above<true, false>(s, lx, g, futile);
    }

    KDetectorChannelState& c_;
    const Rules& rules_;
    double* const logLevels_;
    AttackStep step_;
    const bool limit_;
    const bool groupedAttack_;
    FourSteps release_;
    double y_;
    double rc_;
    double rf_;
    int32_t counter_;
    // Formed when the first release step needs it (a block that opens with
    // an attack would only throw it away), unless the last block left it.
    double logState_;
    bool logValid_;
    // The block maximum as floats compare (NaN never counts).
    float peak_ = -3.4e38f;
    FourSteps::Peaks groupPeaks_ = FourSteps::NoPeaks();
    const float* chunk_ = nullptr;
    float* out_ = nullptr;
    const float* lx_ = nullptr;
    int32_t m_ = 0;
    int32_t i_ = 0;
    // Where the release run that ended the chunk began (-1: none).
    int32_t endingFirst_ = -1;
};

template <class AttackStep>
[[gnu::always_inline]] inline void ProcessWith(KDetectorChannelState& c, const Rules& rules, AttackStep step, float* x,
                                               int32_t n, const float* logs) {
    constexpr int32_t kChunk = KLevelDetector::kChunk;
    float ownLogs[kChunk];
    double logLevels[kChunk];
    LogReleaseRuns<AttackStep> runs(c, rules, step, logLevels);
    for (int32_t start = 0; start < n; start += kChunk) {
        const int32_t m = std::min(kChunk, n - start);
        float* chunk = x + start;
        if (!logs) BlockMath::LnBlock(chunk, static_cast<float>(kLogOffset), ownLogs, m);
        runs.Start(chunk, chunk, logs ? logs + start : ownLogs, m);
        while (!runs.Done()) runs.Next();
    }
    runs.Finish();
}

// A stereo pair's runs with fixed coefficients, no bound and the linear
// attack (the default rules), both channels in one loop: each pass takes one
// group or one step of each channel, so that the two recursions' chains,
// each bound by its latency, run side by side. Every channel goes through
// exactly the operations LogReleaseRuns takes for it, in its own order.
class GroupedPairRuns {
public:
    GroupedPairRuns(KDetectorChannelState& c, const float* x, const float* lx, float* out, int32_t count)
        : c_(c),
          attack_(c.attackPowers, c.attackCoefficient),
          release_(c.releasePowers, c.releaseCoefficient),
          x_(x),
          lx_(lx),
          out_(out),
          m_(count),
          ac_(c.attackCoefficient),
          rc_(c.releaseCoefficient),
          rf_(1.0 - c.releaseCoefficient),
          y_(c.level),
          logState_(c.logLevel),
          logValid_(c.level == c.logLevelOf) {}

    bool Done() const { return done_; }

    // One group or one step of the current run, or the change to the next run.
    // logLevels: scratch of the count.
    inline __attribute__((always_inline)) void Step(double* logLevels) {
        const int32_t m = m_;
        int32_t i = i_;
        if (!releasing_) {
            if (i < m && y_ < static_cast<double>(x_[i])) {
                logValid_ = false;
                FourSteps::Group group;
                if (i + 4 < m ? attack_.Below<false>(y_, x_ + i, group)
                              : i + 4 == m && attack_.Below<true>(y_, x_ + i, group)) {
                    FourSteps::WriteFloats(group, out_ + i, groupPeaks_);
                    y_ = group.last;
                    i_ = i + 4;
                    return;
                }
                const double target = static_cast<double>(x_[i]);
                y_ = (y_ - target) * ac_ + target;
                const float f = static_cast<float>(y_);
                out_[i] = f;
                peak_ = f > peak_ ? f : peak_;
                i_ = i + 1;
                return;
            }
            if (i >= m) {
                done_ = true;
                return;
            }
            if (!logValid_) {
                logState_ = std::log(y_ + kLogOffset);
                logValid_ = true;
            }
            first_ = i;
            releasing_ = true;
        }
        FourSteps::Group group;
        if (FourSteps::kFutileTries && futile_ > 0) {
            --futile_;
        } else if (i + 4 < m ? release_.Above<false, false>(logState_, lx_ + i, group, futile_)
                             : i + 4 == m && release_.Above<true, false>(logState_, lx_ + i, group, futile_)) {
            FourSteps::WriteDoubles(group, logLevels + i);
            logState_ = group.last;
            i_ = i + 4;
            if (i_ == m) EndRelease(logLevels);
            return;
        }
        const double logState = rc_ * logState_ + rf_ * static_cast<double>(lx_[i]);
        logState_ = logState;
        logLevels[i] = logState;
        ++i;
        i_ = i;
        if (i == m || BelowTarget(logState, x_[i], lx_[i], kNoBound)) EndRelease(logLevels);
    }

    void Finish() {
        c_.level = y_;
        c_.logLevel = logState_;
        c_.logLevelOf = logValid_ ? y_ : -1.0;
        c_.blockMaximum = std::max(-3.4e38, static_cast<double>(FourSteps::Peak(groupPeaks_, peak_)));
    }

private:
    static constexpr LevelBound kNoBound = {false, false, 0.0};

    // The levels of the release run that ends before i_, and the level
    // carried on from its last log state.
    void EndRelease(double* logLevels) {
        peak_ = StoreLevels(logLevels + first_, out_ + first_, i_ - first_, peak_, kNoBound, false);
        y_ = std::fabs(logState_) <= 700.0 ? BlockMath::ExpScalar(logState_) : std::exp(logState_);
        releasing_ = false;
        futile_ = 0;
    }

    KDetectorChannelState& c_;
    const FourSteps attack_;
    const FourSteps release_;
    const float* const x_;
    const float* const lx_;
    float* const out_;
    const int32_t m_;
    const double ac_;
    const double rc_;
    const double rf_;
    double y_;
    double logState_;
    bool logValid_;
    int32_t i_ = 0;
    int32_t first_ = 0;
    // Group tries of the release run known to fail.
    int32_t futile_ = 0;
    bool releasing_ = false;
    bool done_ = false;
    float peak_ = -3.4e38f;
    FourSteps::Peaks groupPeaks_ = FourSteps::NoPeaks();
};

}  // namespace

namespace {
// The runs with any other attack rule, out of line: the linear attack's runs
// are the usual call's and go in line in Process.
[[gnu::noinline]] void ProcessWithRule(KDetectorChannelState& c, const Rules& rules, float* x, int32_t n,
                                       const float* logs) {
    ProcessWith(c, rules, RuleAttack{&c, rules.attackRule}, x, n, logs);
}
}  // namespace

void Process(KDetectorChannelState& c, const Rules& rules, float* x, int32_t n, const float* logs) {
    if (n <= 0) return;
    if (rules.attackRule != StepLinearOnePole) return ProcessWithRule(c, rules, x, n, logs);
    ProcessWith(c, rules, LinearAttack{}, x, n, logs);
}

namespace {
// ProcessWith over one chunk whose logarithms are given, as ProcessPowers
// has it: no chunk loop and no scratch for logarithms of its own. The count
// is positive, so the first run needs no test.
template <class AttackStep>
[[gnu::always_inline]] inline void ProcessChunk(KDetectorChannelState& c, const Rules& rules, AttackStep step, float* x,
                                                int32_t n, const float* logs) {
    double logLevels[KLevelDetector::kChunk];
    LogReleaseRuns<AttackStep> runs(c, rules, step, logLevels);
    runs.Start(x, x, logs, n);
    do runs.Next();
    while (!runs.Done());
    runs.Finish();
}

[[gnu::noinline]] void ProcessChunkWithRule(KDetectorChannelState& c, const Rules& rules, float* x, int32_t n,
                                            const float* logs) {
    ProcessChunk(c, rules, RuleAttack{&c, rules.attackRule}, x, n, logs);
}
}  // namespace

namespace {
// ProcessPowers's roots and their logarithms, with this build's block math
// straight: every build of it gives the bits of the build the block math
// would choose (the pair's power is fused alike in the AVX2 and AVX-512
// builds, and neither build runs below). The AVX2 build takes a block of
// one pass in line, compiled here for the same instruction set: no call,
// and the pass's values stay in registers up to the runs. The base build
// calls its block math, whose plain loops that unit's options vectorise.
[[gnu::always_inline]] inline void PowerRootsAndLogs(const float* first, const float* second, float gain, float* out,
                                                     float* logs, int32_t n) {
    const float offset = static_cast<float>(kLogOffset);
#if defined(__AVX2__) && !defined(__AVX512F__)
    if (n <= BlockMath::passes::kStep) {
        if (second) return BlockMath::passes::PowerRootsAndLogsChunk(first, second, out, logs, n, gain, offset);
        return BlockMath::passes::RootsAndLogsChunk(out, offset, logs, n);
    }
#endif
    if (second) return BlockMath::LEVEL_RUNS_BUILD::PowerRootsAndLogs(first, second, out, logs, n, gain, offset);
    BlockMath::LEVEL_RUNS_BUILD::RootsAndLogs(out, offset, logs, n);
}
}  // namespace

void ProcessPowers(KDetectorChannelState& c, const Rules& rules, const float* first, const float* second, float gain,
                   float* out, int32_t n) {
    float logs[KLevelDetector::kChunk];
    PowerRootsAndLogs(first, second, gain, out, logs, n);
    if (rules.attackRule != StepLinearOnePole) return ProcessChunkWithRule(c, rules, out, n, logs);
    ProcessChunk(c, rules, LinearAttack{}, out, n, logs);
}

void ProcessPair(KDetectorChannelState& first, KDetectorChannelState& second, const Rules& rules, const float* x,
                 int32_t n, const float* logs, float* firstOut, float* secondOut) {
    if (n <= 0) return;
    double logLevels[2][kPairCount];
    if (!rules.timeRule && !rules.bound.limit && !rules.bound.floored) {
        GroupedPairRuns a(first, x, logs, firstOut, n);
        GroupedPairRuns b(second, x + n, logs + n, secondOut, n);
        while (!a.Done() || !b.Done()) {
            if (!a.Done()) a.Step(logLevels[0]);
            if (!b.Done()) b.Step(logLevels[1]);
        }
        a.Finish();
        b.Finish();
        return;
    }
    LogReleaseRuns<LinearAttack> a(first, rules, LinearAttack{}, logLevels[0]);
    LogReleaseRuns<LinearAttack> b(second, rules, LinearAttack{}, logLevels[1]);
    a.Start(x, firstOut, logs, n);
    b.Start(x + n, secondOut, logs + n, n);
    while (!a.Done() || !b.Done()) {
        if (!a.Done()) a.Next();
        if (!b.Done()) b.Next();
    }
    a.Finish();
    b.Finish();
}

}  // namespace LevelRuns::LEVEL_RUNS_BUILD

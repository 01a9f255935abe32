#include "plugin/meters/KTimeGraph.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "dsp/spectral/pitch/KSpectrumAnalysis.h"

KTimeGraph::KTimeGraph(int32_t room) : room_(std::max(room, 0)), mode_(&settings_.mode) {}

KTimeGraph::~KTimeGraph() = default;

int32_t KTimeGraph::AnalysisSize(double rate) {
    // Kept far below the int range: a rate from outside must not overflow.
    constexpr double kLargest = 1073741824.0;
    const double n = std::clamp(std::nearbyint(0.08533333333333333 * rate), 0.0, kLargest);
    if (!(n >= 3.0)) return static_cast<int32_t>(n >= 0.0 ? n : 0.0);
    double p = 4.0;
    while (p < n) p *= 2.0;
    return static_cast<int32_t>(n - p / 2.0 <= p - n ? p / 2.0 : p);
}

void KTimeGraph::SetGraphs(std::unique_ptr<KMeterDisplayGraphs> graphs) { graphs_ = std::move(graphs); }

void KTimeGraph::SetAnalysis(std::unique_ptr<KSpectrumAnalysis> analysis) { analysis_ = std::move(analysis); }

void KTimeGraph::SetupAnalysis() {
    if (!settings_.detectionFeature || !analysis_) return;
    KSpectrumAnalysis& a = *analysis_;
    constexpr double kTime = 0.001, kOverlap = 0.8, kSmoothing = 0.75, kLowest = 20.0;
    if (std::fabs(a.GetHoldTime() - kTime) >= 1e-10) {
        a.SetHoldTime(kTime);
        a.UpdateFrameCount();
    }
    // Setup is what stores the overlap; without a size the first set-up below
    // brings it.
    if (a.GetOverlap() != kOverlap && a.GetSize() > 0) a.Setup(kOverlap, a.GetSampleRate(), a.GetSize());
    if (a.GetSmoothing() != kSmoothing) {
        a.SetSmoothing(kSmoothing);
        a.UpdateSmoothing();
    }
    if (a.GetMinimumFrequency() != kLowest) {
        a.SetMinimumFrequency(kLowest);
        a.UpdateBinRange();
    }
    if (sampleRate_ < 1.0) return;
    a.Setup(kOverlap, sampleRate_, AnalysisSize(sampleRate_));
}

// The member lists are walked by a set-up on the host's thread (a state
// load's channels and rate) while an editor adds to them: both under the lock.
void KTimeGraph::AddSource(std::unique_ptr<KValueSource> source) {
    if (!source) return;
    source->SetOwner(this);
    KLockGuard guard = KLockGuard::LockIfPresent(GetLock());
    sources_.push_back(std::move(source));
}

void KTimeGraph::AddMeterDisplay(std::unique_ptr<KDisplaySource> display) {
    if (!display) return;
    display->SetOwner(this);
    KDisplaySource& d = *display;
    {
        KLockGuard guard = KLockGuard::LockIfPresent(GetLock());
        meterDisplays_.push_back(std::move(display));
        d.SetChannelCount(shownChannels_, sampleRate_);
    }
    if (container_ == nullptr) return;
    if (KControl* control = d.CreateControl(container_->GetParent())) container_->Append(control);
}

void KTimeGraph::AddValueDisplay(std::unique_ptr<KDisplaySource> display) {
    if (!display) return;
    display->SetOwner(this);
    KLockGuard guard = KLockGuard::LockIfPresent(GetLock());
    valueDisplays_.push_back(std::move(display));
}

void KTimeGraph::SetActive(bool active) {
    if (!active) {
        active_.store(false, std::memory_order_relaxed);
        return;
    }
    // An editor turns the display on while a state load's set-up may give
    // it channels and a rate on the host's thread: under the lock.
    KLockGuard guard = KLockGuard::LockIfPresent(GetLock());
    if (pendingSet_) {
        // What was read while nobody showed the display reaches its members
        // now, before the blocks can see the graph active: they read the
        // settings without a lock once the gate is open.
        pendingSet_ = false;
        KXmlNode state(pending_.GetName());
        state.Assign(pending_);
        pending_.Clear();
        ReadActive(state);
        // The time per column read with it.
        SetSampleRate(sampleRate_);
    }
    active_.store(true, std::memory_order_release);
}

void KTimeGraph::Deactivate() {
    if (!IsActive()) return;
    KLockGuard guard = KLockGuard::LockIfPresent(GetLock());
    KXmlNode state(pending_.GetName());
    Store(state, KStoreContext{1});
    active_.store(false, std::memory_order_relaxed);
    sources_.clear();
    meterDisplays_.clear();
    valueDisplays_.clear();
    pending_.Assign(state);
    pendingSet_ = true;
    views_[0] = views_[1] = nullptr;
    main_ = nullptr;
    container_ = nullptr;
}

void KTimeGraph::ResetSettings() {
    DefaultSettings();
    pending_.Clear();
    pendingSet_ = false;
    refused_.Clear();
    refusedSet_ = false;
}

void KTimeGraph::DefaultSettings() {
    KTimeGraphSettings fresh;
    fresh.detectionFeature = settings_.detectionFeature;
    fresh.tempoFeature = settings_.tempoFeature;
    fresh.storesStatic = settings_.storesStatic;
    settings_ = fresh;
    SetMode(0);
    for (const auto& d : valueDisplays_) d->RestoreDefaults();
}

void KTimeGraph::SetMode(uint8_t mode) { std::atomic_ref<uint8_t>(*mode_).store(mode, std::memory_order_relaxed); }

void KTimeGraph::SetChannelCount(int32_t count, double rate) {
    {
        KLockGuard guard = KLockGuard::LockIfPresent(GetLock());
        shownChannels_ = std::clamp(count, 0, room_);
        firstChannel_ = std::max(0, std::min(firstChannel_, count - room_));
        series_.resize(static_cast<size_t>(shownChannels_));
        for (std::vector<float>& s : series_) s.assign(kColumns, 0.0f);
        ClearLocked();
    }
    SetSampleRate(rate);
}

void KTimeGraph::SetSampleRate(double rate) {
    {
        // Sources resize what the audio thread writes into, and an editor
        // adds members and reads the rate on its own thread: under the lock,
        // which the audio side only tries.
        KLockGuard guard = KLockGuard::LockIfPresent(GetLock());
        sampleRate_ = rate;
        const double samples = std::nearbyint(settings_.secondsPerPixel * rate);
        // A rate of 0 (not set up yet) or a NaN setting still gives one sample.
        samplesPerPixel_.store(samples >= 1.0 && samples < 2147483647.0 ? static_cast<int32_t>(samples) : 1,
                               std::memory_order_relaxed);
        if (rate >= 1.0) {
            for (const auto& s : sources_) s->SetChannels(shownChannels_, rate);
            for (const auto& d : meterDisplays_) d->SetChannelCount(shownChannels_, rate);
            for (const auto& d : valueDisplays_) d->SetChannelCount(shownChannels_, rate);
        }
        SetupAnalysis();
    }
    RepaintViews();
}

void KTimeGraph::Reset() {
    {
        KLockGuard guard = KLockGuard::LockIfPresent(GetLock());
        for (const auto& s : sources_) s->Reset();
        for (const auto& d : meterDisplays_) d->Reset();
        for (std::vector<float>& s : series_) std::fill(s.begin(), s.end(), 0.0f);
        ClearLocked();
        ++refreshCount_;
    }
    RepaintViews();
}

void KTimeGraph::UpdateDisplays() {
    if (sampleRate_ < 1.0) return;
    if (main_ != nullptr) visible_.store(main_->IsOnScreen(), std::memory_order_relaxed);
    if (!Gate()) return;
    const bool noEditor = main_ == nullptr;
    const bool graphView = GetMode() != 0;
    if (noEditor || graphView)
        for (const auto& d : valueDisplays_) d->AdvanceGraph();
    if (noEditor || !graphView)
        for (const auto& d : meterDisplays_) d->Update();
    RepaintViews();
}

void KTimeGraph::Store(KXmlNode& node, const KStoreContext& context) {
    // A host's load or save beside an editor that turns the display on or
    // off, or adds to it.
    KLockGuard guard = KLockGuard::LockIfPresent(GetLock());
    if (!IsActive()) {
        if (context.IsStoring()) {
            // Nothing read yet: the settings as they stand (all defaults
            // write nothing). The owner's element keeps its own name.
            if (!pendingSet_) {
                settings_.storesMode = false;
                settings_.Store(node, context);
                return;
            }
            const KString name = node.GetName();
            node.Assign(pending_);
            node.SetName(name);
            return;
        }
        // Kept as it was read, unparsed, until an editor shows the display.
        pending_.Assign(node);
        pendingSet_ = true;
        refused_.Clear();
        refusedSet_ = false;
        return;
    }
    if (!context.IsStoring()) {
        ReadActive(node);
        return;
    }
    StoreActive(node, context);
    GiveBackRefused(node);
}

void KTimeGraph::ReadActive(KXmlNode& node) {
    refused_.Clear();
    refusedSet_ = false;
    try {
        StoreActive(node, KStoreContext{0});
    } catch (const KException&) {
        // Settings the display cannot read (a guide element without its
        // value): it shows its defaults, and the element it was given is
        // kept, so that a save gives it back as long as nobody changed the
        // display.
        DefaultSettings();
        refused_.Assign(node);
        refusedSet_ = true;
    }
}

void KTimeGraph::GiveBackRefused(KXmlNode& node) const {
    if (!refusedSet_ || node.Attributes().First() != nullptr || node.GetChildCount() != 0) return;
    const KString name = node.GetName();
    node.Assign(refused_);
    node.SetName(name);
}

void KTimeGraph::StoreActive(KXmlNode& node, const KStoreContext& context) {
    // A save runs on a host's thread while the blocks and the editor read
    // the settings: it writes from a copy (the store helpers write the
    // fields they are given, storing too).
    if (context.IsStoring()) {
        KTimeGraphSettings saved = settings_;
        saved.storesMode = main_ != nullptr && storesModeKey;
        saved.mode = GetMode();
        saved.Store(node, context);
    } else {
        settings_.storesMode = main_ != nullptr && storesModeKey;
        if (mode_ != &settings_.mode) settings_.mode = GetMode();
        settings_.Store(node, context);
        SetMode(settings_.mode);
    }
    StoreMembers(node, context);
}

void KTimeGraph::StoreMembers(KXmlNode& node, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    auto storeEach = [&](const std::vector<std::unique_ptr<KDisplaySource>>& list, const char* suffix,
                         bool restoreWhenMissing) {
        for (const auto& d : list) {
            const KString name = d->GetName() + KString::FromLatin1(suffix);
            if (!writing && !node.HasSubItem(name)) {
                if (restoreWhenMissing) d->RestoreDefaults();
                continue;
            }
            KXmlNode* child = node.GetOrAddSubItem(name);
            d->Store(*child, context);
            if (writing && child->Attributes().First() == nullptr && child->GetChildCount() == 0) child->Delete();
        }
    };
    storeEach(meterDisplays_, "M", false);
    storeEach(valueDisplays_, "T", true);
}

void KTimeGraph::RepaintViews() {
    for (KMeterDisplayView* v : views_)
        if (v != nullptr) v->Repaint();
}

void KTimeGraph::ClearLocked() { position_ = 0; }

const float* KTimeGraph::Series(int32_t channel) const {
    if (channel < 0 || channel >= shownChannels_) return nullptr;
    return series_[static_cast<size_t>(channel)].data();
}

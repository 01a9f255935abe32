#include "gui/graphs/meters/KEditorMeterFactory.h"

#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "gui/graphs/meters/KFeedMembers.h"
#include "gui/graphs/meters/KMeterGraph.h"
#include "plugin/meters/KTimeGraph.h"

KEditorMeterFactory& KEditorMeterFactory::Shared() {
    static KEditorMeterFactory factory;
    return factory;
}

KFeedLevelSource& KEditorMeterFactory::Own(KMeterLevelSource& source) {
    auto* own = dynamic_cast<KFeedLevelSource*>(&source);
    if (own == nullptr)
        throw KException(KString("The meter source was not made by the editor."), KException::InvalidArgument);
    return *own;
}

std::unique_ptr<KMeterLevelSource> KEditorMeterFactory::CreateLevelSource() {
    return std::make_unique<KFeedLevelSource>(KFeedLevelSource::Kind::Level);
}

std::unique_ptr<KMeterDisplay> KEditorMeterFactory::CreateDisplay(const KString& name, KMeterLevelSource& source) {
    return std::make_unique<KFeedValueDisplay>(name, Own(source));
}

std::unique_ptr<KMeterDisplay> KEditorMeterFactory::CreateMeterDisplay(const KString& name, KMeterLevelSource& source) {
    auto display = std::make_unique<KFeedMeterDisplay>(name, Own(source));
    display->barScales[0] = kPairedBarScales[0];
    display->barScales[1] = kPairedBarScales[1];
    return display;
}

std::unique_ptr<KMeterLevelSource> KEditorMeterFactory::CreateHeldLevelSource(KLevelSourceScale scale) {
    return std::make_unique<KFeedLevelSource>(scale == KLevelSourceScale::Decibels
                                                  ? KFeedLevelSource::Kind::HeldDecibels
                                                  : KFeedLevelSource::Kind::HeldLinear);
}

std::unique_ptr<KMeterDisplay> KEditorMeterFactory::CreateChannelMeterDisplay(const KString& name,
                                                                              KMeterLevelSource& source) {
    return std::make_unique<KFeedMeterDisplay>(name, Own(source));
}

std::unique_ptr<KMeterLevelSource> KEditorMeterFactory::CreateBandSource() {
    return std::make_unique<KFeedLevelSource>(KFeedLevelSource::Kind::Band);
}

std::unique_ptr<KMeterDisplay> KEditorMeterFactory::CreateBandDisplay(const KString& name, KMeterLevelSource& source) {
    KFeedLevelSource& own = Own(source);
    if (own.Band() == nullptr)
        throw KException(KString("The band display needs a band source."), KException::InvalidArgument);
    return std::make_unique<KFeedValueDisplay>(name, own);
}

KTimeGraphMeterContainer::KTimeGraphMeterContainer(KTimeGraph& graph) : graph_(graph) {
    if (graph_.GetGraphs() == nullptr) KMeterDisplayGraphSet::Attach(graph_);
}

void KTimeGraphMeterContainer::Register(std::unique_ptr<KMeterLevelSource> source, std::unique_ptr<KMeterDisplay> first,
                                        std::unique_ptr<KMeterDisplay> second) {
    if (auto* own = dynamic_cast<KFeedLevelSource*>(source.get())) {
        source.release();
        KFeedLevelSource& s = *own;
        // The rate and channels a state load's set-up writes meanwhile: read
        // under the graph's lock.
        KLockGuard guard = KLockGuard::LockIfPresent(graph_.GetLock());
        graph_.AddSource(std::unique_ptr<KValueSource>(own));
        if (graph_.GetSampleRate() >= 1.0) s.SetChannels(graph_.GetShownChannels(), graph_.GetSampleRate());
    } else if (source) {
        foreignSources_.push_back(std::move(source));
    }
    RegisterDisplay(std::move(first));
    RegisterDisplay(std::move(second));
}

void KTimeGraphMeterContainer::RegisterDisplay(std::unique_ptr<KMeterDisplay> display) {
    if (!display) return;
    if (auto* meter = dynamic_cast<KFeedMeterDisplay*>(display.get())) {
        display.release();
        graph_.AddMeterDisplay(std::unique_ptr<KDisplaySource>(meter));
    } else if (auto* value = dynamic_cast<KFeedValueDisplay*>(display.get())) {
        display.release();
        graph_.AddValueDisplay(std::unique_ptr<KDisplaySource>(value));
    } else {
        foreignDisplays_.push_back(std::move(display));
    }
}

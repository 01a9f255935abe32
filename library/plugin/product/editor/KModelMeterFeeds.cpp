#include "plugin/product/editor/KModelMeterFeeds.h"

#include "modules/dynamics/KVandrel.h"
#include "plugin/containers/KAudioPluginWithFX.h"
#include "plugin/containers/KModuleSlot.h"
#include "plugin/meters/KDualMeterFeed.h"

namespace {

void Collect(KAudioPluginWithFX& container, std::vector<KVandrel*>& out) {
    for (const auto& slot : container.Slots()) {
        if (auto* model = dynamic_cast<KVandrel*>(&slot->Module())) out.push_back(model);
        if (auto* inner = dynamic_cast<KAudioPluginWithFX*>(&slot->Module())) Collect(*inner, out);
    }
}

}  // namespace

KModelMeterFeeds::~KModelMeterFeeds() { Detach(); }

void KModelMeterFeeds::Attach(KAudioPluginWithFX& plugin, KMeterFactory& factory, const ContainerOf& containerOf) {
    if (!models_.empty()) return;
    std::vector<KVandrel*> modules;
    Collect(plugin, modules);
    for (KVandrel* module : modules) {
        KTimeGraph& display = module->TimeGraph();
        auto feed = std::make_unique<KDualMeterFeed>(factory);
        const KString name("Output");
        feed->Create(name, name);
        feed->Attach(containerOf(display));
        display.SetActive(true);
        // The audio side meets the feed only once everything that could
        // fail has passed and the feed is kept here, where Detach finds it:
        // a failure leaves no block pointing at a feed that is gone.
        models_.push_back(Model{module, std::move(feed)});
        module->Meters().Connect(KVandrelMeter::Output, models_.back().feed.get());
    }
}

void KModelMeterFeeds::Detach() {
    for (Model& m : models_) {
        m.module->Meters().Connect(KVandrelMeter::Output, nullptr);
        m.module->TimeGraph().Deactivate();
        m.feed->Detach();
    }
    models_.clear();
}

#include "plugin/product/editor/KModelMeterFeeds.h"

#include "modules/dynamics/KVandrel.h"
#include "plugin/containers/KModuleSlot.h"
#include "plugin/meters/KDualMeterFeed.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "plugin/product/plugin/CustomPlugin.h"

namespace {

void Collect(KAudioPluginWithFX& container, std::vector<KVandrel*>& out) {
    for (const auto& slot : container.Slots()) {
        if (auto* model = dynamic_cast<KVandrel*>(&slot->Module())) out.push_back(model);
        if (auto* inner = dynamic_cast<KAudioPluginWithFX*>(&slot->Module())) Collect(*inner, out);
    }
}

}  // namespace

KModelMeterFeeds::~KModelMeterFeeds() { Detach(); }

void KModelMeterFeeds::Attach(KCustomPluginEditor& editor) {
    if (!models_.empty()) return;
    std::vector<KVandrel*> modules;
    Collect(editor.Plugin(), modules);
    for (KVandrel* module : modules) {
        KTimeGraph& display = module->TimeGraph();
        auto feed = std::make_unique<KDualMeterFeed>(editor.MeterFactory());
        const KString name("Output");
        feed->Create(name, name);
        feed->Attach(editor.MeterContainer(display));
        module->Meters().Connect(KVandrelMeter::Output, feed.get());
        display.SetActive(true);
        models_.push_back(Model{module, std::move(feed)});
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

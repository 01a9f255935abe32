#pragma once
// KModelMeterFeeds: while the product's editor is open, each model (a
// dynamics module with a meter display) feeds its output into its meter
// display: one paired feed ("Output": children "OutputM" and "OutputT" of
// the display's stored state) made with the editor's factory, registered
// with the display through the editor's container, and connected to the
// module's output meter; the display turns active, so a state read while
// no editor was open reaches it. Closing the editor disconnects the feeds
// (under the module's display lock, so no block is feeding them), keeps
// each display's state for the next save and turns it inactive.
#include <functional>
#include <memory>
#include <vector>

class KAudioPluginWithFX;
class KDualMeterFeed;
class KMeterContainer;
class KMeterFactory;
class KTimeGraph;
class KVandrel;

class KModelMeterFeeds {
public:
    KModelMeterFeeds() = default;
    ~KModelMeterFeeds();
    KModelMeterFeeds(const KModelMeterFeeds&) = delete;
    KModelMeterFeeds& operator=(const KModelMeterFeeds&) = delete;

    // The editor's container of a display (one per display).
    using ContainerOf = std::function<KMeterContainer&(KTimeGraph&)>;

    // Every model among the plug-in's modules, depth first, with feeds made
    // by factory and registered through the display's container.
    void Attach(KAudioPluginWithFX& plugin, KMeterFactory& factory, const ContainerOf& containerOf);
    void Detach();
    int32_t GetCount() const { return static_cast<int32_t>(models_.size()); }

private:
    struct Model {
        KVandrel* module = nullptr;
        std::unique_ptr<KDualMeterFeed> feed;
    };
    std::vector<Model> models_;
};

#pragma once
// The editor side of the meter feeds: the factory a module's feeds make
// their sources and displays with, and the container that hands them to the
// module's meter display (KTimeGraph) when a feed is attached. The plug-in
// side cannot hold GUI types, so the editor supplies both.
#include <memory>
#include <vector>

#include "plugin/meters/KMeterFeed.h"

class KFeedLevelSource;
class KTimeGraph;

class KEditorMeterFactory final : public KMeterFactory {
public:
    // Bar scales of the paired feed's own meter.
    static constexpr double kPairedBarScales[2] = {0.25, 0.5};

    KEditorMeterFactory() = default;
    ~KEditorMeterFactory() = default;

    // The factory keeps no state, so one serves every editor; a feed holds
    // on to its factory, and this one outlives every feed.
    static KEditorMeterFactory& Shared();

    std::unique_ptr<KMeterLevelSource> CreateLevelSource() override;
    std::unique_ptr<KMeterDisplay> CreateDisplay(const KString& name, KMeterLevelSource& source) override;
    std::unique_ptr<KMeterDisplay> CreateMeterDisplay(const KString& name, KMeterLevelSource& source) override;
    std::unique_ptr<KMeterLevelSource> CreateHeldLevelSource(KLevelSourceScale scale) override;
    std::unique_ptr<KMeterDisplay> CreateChannelMeterDisplay(const KString& name, KMeterLevelSource& source) override;
    std::unique_ptr<KMeterLevelSource> CreateBandSource() override;
    std::unique_ptr<KMeterDisplay> CreateBandDisplay(const KString& name, KMeterLevelSource& source) override;

private:
    // Displays read only sources of this factory; another's raises a KException.
    static KFeedLevelSource& Own(KMeterLevelSource& source);
};

class KTimeGraphMeterContainer final : public KMeterContainer {
public:
    // Gives the graph its guide lines, level axes and column mark
    // (KMeterDisplayGraphSet) when it has none yet.
    explicit KTimeGraphMeterContainer(KTimeGraph& graph);
    ~KTimeGraphMeterContainer() = default;

    // The source joins the graph's sources (told the graph's channels and
    // rate at once, under its lock); a meter display its meter displays, a
    // value display its value displays. Objects of another factory are kept
    // here unregistered: they live on, so a feed that points at them stays
    // sound, but nothing refreshes them and their owner never feeds them.
    void Register(std::unique_ptr<KMeterLevelSource> source, std::unique_ptr<KMeterDisplay> first,
                  std::unique_ptr<KMeterDisplay> second) override;

    KTimeGraph& Graph() const { return graph_; }
    int32_t GetUnregisteredCount() const {
        return static_cast<int32_t>(foreignSources_.size() + foreignDisplays_.size());
    }

private:
    void RegisterDisplay(std::unique_ptr<KMeterDisplay> display);

    KTimeGraph& graph_;
    std::vector<std::unique_ptr<KMeterLevelSource>> foreignSources_;
    std::vector<std::unique_ptr<KMeterDisplay>> foreignDisplays_;
};

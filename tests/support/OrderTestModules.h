#pragma once
// Small modules whose result shows the order they ran in: a tag module that
// appends its digit (out = in x 10 + tag), a clip to +-limit and a gain. Each
// counts its blocks, can report a latency and publish a constant gain and
// detector level; a registry row builds each. MakeList sets up an ordered list of them.
#include "plugin/base/KAudioPlugin.h"
#include "plugin/lists/KOrder.h"
#include "plugin/modular/KModuleTypeRegistry.h"

#include <algorithm>
#include <array>
#include <memory>

namespace testsupport {

class OrderTestModule : public KAudioPlugin {
public:
    enum class Kind { Tag, Clip, Gain };

    OrderTestModule(Kind kind, float amount) : KAudioPlugin(Construction()), kind_(kind), amount_(amount) {
        SetClassName(KString("OrderTest"), KString("Tools"));
        SetBusCounts(2, 1);
    }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        ++blocks;
        sawSideChain = inputs != nullptr && GetInputBusCount() >= 2 && inputs[GetChannelStride()] != nullptr;
        if (sawSideChain && count > 0) sideChainFirst = inputs[GetChannelStride()][0];
        for (int32_t c = 0; c < GetUsedHostChannelCount(); ++c) {
            float* out = outputs[c];
            const float* in = inputs != nullptr ? inputs[c] : nullptr;
            if (out == nullptr) continue;
            for (int32_t i = 0; i < count; ++i) out[i] = Apply(in != nullptr ? in[i] : 0.0f);
        }
        if (publishedGain > 0.0f) {
            const int32_t n = std::min(count, static_cast<int32_t>(gainBlock_.size()));
            std::fill(gainBlock_.begin(), gainBlock_.begin() + n, publishedGain);
            const float* channels[2] = {gainBlock_.data(), gainBlock_.data()};
            PublishGainSignal(*this, channels, n, 2);
        }
        if (publishedLevel > 0.0f) {
            const int32_t n = std::min(count, static_cast<int32_t>(levelBlock_.size()));
            std::fill(levelBlock_.begin(), levelBlock_.begin() + n, publishedLevel);
            const float* channels[2] = {levelBlock_.data(), levelBlock_.data()};
            PublishLevelSignalAndPeak(*this, channels, n, 2, publishedLevel);
        }
        if (asksOwner && GetParent() != nullptr)
            ownerTakes = GetParent()->TakesGainOrLevelSignalOf(*this, askGain, askLevel);
    }
    int32_t GetLatency() override { return latency; }
    // The context path runs the same block, unless the module is told to
    // refuse it; what the protocol asked is counted.
    int32_t ProcessModule(float** inputs, float** outputs, int32_t count) override {
        if (refuseContexts) return KProcessContext::kRefused;
        ++contextRuns;
        ProcessBasicPlugin(inputs, outputs, count);
        return KProcessContext::kRan;
    }
    bool BeginContext(const KContextNote*, KProcessContext*) override { return acceptContexts; }
    void ContextHook1(const KContextNote*, KProcessContext*) override { ++hooks; }
    void BroadcastToModules(intptr_t value) override { broadcast = value; }
    void UpdateParameters() override { ++updates; }

    bool refuseContexts = false;
    bool acceptContexts = true;
    int32_t contextRuns = 0;
    int32_t hooks = 0;
    int32_t updates = 0;
    intptr_t broadcast = 0;
    int32_t latency = 0;
    int32_t blocks = 0;
    bool sawSideChain = false;
    // The first side-chain sample of the last block that saw one.
    float sideChainFirst = 0.0f;
    // Above 0: the gain every block publishes, as a compressor does.
    float publishedGain = 0.0f;
    // Above 0: the detector level (and its peak) every block publishes.
    float publishedLevel = 0.0f;
    // Set: every block asks its owner whether it takes the gain (askGain)
    // or the level (askLevel), as a model does, into ownerTakes.
    bool asksOwner = false;
    bool askGain = false;
    bool askLevel = false;
    bool ownerTakes = false;

private:
    float Apply(float x) const {
        switch (kind_) {
        case Kind::Tag: return x * 10.0f + amount_;
        case Kind::Clip: return std::clamp(x, -amount_, amount_);
        case Kind::Gain: return x * amount_;
        }
        return x;
    }
    static KPluginConstruction Construction() {
        KPluginConstruction c;
        c.typeIdentifier = KString("OrderTest");
        c.category = KString("Tools");
        return c;
    }

    Kind kind_;
    float amount_;
    std::array<float, 4096> gainBlock_{};
    std::array<float, 4096> levelBlock_{};
};

template <int Tag>
std::unique_ptr<KAudioPlugin> MakeTagModule() {
    return std::make_unique<OrderTestModule>(OrderTestModule::Kind::Tag, static_cast<float>(Tag));
}
// A tag module made as the product's small modules are: without sections
// (no multiparameters, modulators or controllers), stereo at most. The
// second keeps its tables as the product's modules do (its block writes no
// entry), so that the settled road hands it its container's.
template <int Tag>
std::unique_ptr<KAudioPlugin> MakePlainTagModule() {
    auto module = std::make_unique<OrderTestModule>(OrderTestModule::Kind::Tag, static_cast<float>(Tag));
    module->Options().noSections = true;
    module->Options().maxChannels = 2;
    module->Options().blockKeepsTables = Tag == 2;
    return module;
}
inline std::unique_ptr<KAudioPlugin> MakeClipModule() {
    return std::make_unique<OrderTestModule>(OrderTestModule::Kind::Clip, 1.0f);
}
inline std::unique_ptr<KAudioPlugin> MakeDoubleGainModule() {
    return std::make_unique<OrderTestModule>(OrderTestModule::Kind::Gain, 2.0f);
}

inline KModuleType OrderTestType(const char* name, std::unique_ptr<KAudioPlugin> (*factory)()) {
    KModuleType type;
    type.key = KString::FromLatin1(name);
    type.factory = factory;
    type.inputMode = 2;
    return type;
}

// Rows "Tag1" .. "Tag4", "Clip", "Gain" and "Plain1", "Plain2" (tags
// without sections).
inline void RegisterOrderTestTypes(KModuleTypeRegistry& registry) {
    registry.Add(OrderTestType("Plain1", &MakePlainTagModule<1>));
    registry.Add(OrderTestType("Plain2", &MakePlainTagModule<2>));
    registry.Add(OrderTestType("Tag1", &MakeTagModule<1>));
    registry.Add(OrderTestType("Tag2", &MakeTagModule<2>));
    registry.Add(OrderTestType("Tag3", &MakeTagModule<3>));
    registry.Add(OrderTestType("Tag4", &MakeTagModule<4>));
    registry.Add(OrderTestType("Clip", &MakeClipModule));
    registry.Add(OrderTestType("Gain", &MakeDoubleGainModule));
}

// An ordered list (KOrder unless named), initialised and set up at 48 kHz,
// holding modules of the named rows in list order (identity order).
template <class List = KOrder>
std::unique_ptr<List> MakeList(std::initializer_list<const char*> types) {
    auto list = std::make_unique<List>();
    RegisterOrderTestTypes(list->Registry());
    list->Initialize();
    list->SetHostSampleRate(48000.0);
    for (const char* name : types) list->AddModule(*list->Registry().FindByName(KString::FromLatin1(name)), false);
    list->Order().SetCount(list->GetSlotCount());
    list->Setup();
    return list;
}

inline OrderTestModule& ModuleOf(KAudioPluginListBase& list, int32_t index) {
    return static_cast<OrderTestModule&>(list.GetSlot(index)->Module());
}

}  // namespace testsupport

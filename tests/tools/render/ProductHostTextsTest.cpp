// What a host reads of the product's parameters through its two libraries,
// loaded as hosts load them: the value texts at values other than the
// current one (a host's automation lane, its generic controls), the
// starting "Order" as a host that keeps values in single precision holds
// it, and the VST 2 category and parameter properties.
#include "SharedLibrary.h"
#include "Vst3HostObjects.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "platform/vst2/Vst2ParameterProperties.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

constexpr int32_t kOrder = 7;
constexpr int32_t kAttack = 9;
constexpr int32_t kRelease = 10;
constexpr int32_t kFirstBypass = 13;
constexpr int32_t kLastBypass = 16;
constexpr int32_t kPublicCount = 17;

intptr_t Vst2HostCallback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::kAudioMasterVersion ? 2400 : 0;
}

// The texts a host shows for a value of one of its parameters.
class HostTexts {
public:
    virtual ~HostTexts() = default;
    // The value text and the unit the host puts after it.
    virtual std::string TextAt(int32_t index, double value) = 0;
    virtual double Current(int32_t index) = 0;
};

class Vst2Texts final : public HostTexts {
public:
    Vst2Texts() {
        std::string error;
        if (!library_.Open(VEXHOLT_PRODUCT_VST2, error)) return;
        auto main = reinterpret_cast<vst2::VstPluginMainProc>(library_.Symbol("VSTPluginMain"));
        effect_ = main != nullptr ? main(&Vst2HostCallback) : nullptr;
        if (effect_ != nullptr) Dispatch(vst2::kEffOpen, 0, nullptr);
    }
    ~Vst2Texts() override {
        if (effect_ != nullptr) Dispatch(vst2::kEffClose, 0, nullptr);
    }
    vst2::AEffect* Effect() const { return effect_; }
    intptr_t Dispatch(int32_t opcode, int32_t index, void* ptr) {
        return effect_->dispatcher(effect_, opcode, index, 0, ptr, 0.0f);
    }
    // A VST 2 host sets the value (as a float) and reads the display and the
    // label the effect gives for it.
    std::string TextAt(int32_t index, double value) override {
        effect_->setParameter(effect_, index, static_cast<float>(value));
        return Read(vst2::kEffGetParamDisplay, index) + Read(vst2::kEffGetParamLabel, index);
    }
    double Current(int32_t index) override { return effect_->getParameter(effect_, index); }
    std::string Read(int32_t opcode, int32_t index) {
        char text[256] = {};
        Dispatch(opcode, index, text);
        return text;
    }

private:
    render::SharedLibrary library_;
    vst2::AEffect* effect_ = nullptr;
};

class Vst3Texts final : public HostTexts {
public:
    Vst3Texts() {
        std::string error;
        if (!library_.Open(std::string(VEXHOLT_PRODUCT_VST3) + "/Contents/x86_64-linux/Vexholt.so", error)) return;
        auto entry = reinterpret_cast<vst3::ModuleEntryProc>(library_.Symbol("ModuleEntry"));
        auto getFactory = reinterpret_cast<vst3::GetFactoryProc>(library_.Symbol("GetPluginFactory"));
        if (entry == nullptr || getFactory == nullptr || !entry(library_.Handle())) return;
        entered_ = true;
        auto factory = vst3::Vst3Ptr<vst3::IPluginFactory>::Adopt(getFactory());
        vst3::PClassInfo info{};
        if (!factory || factory->getClassInfo(0, &info) != vst3::kResultOk) return;
        void* made = nullptr;
        if (factory->createInstance(info.cid, vst3::IComponent::iid.data(), &made) != vst3::kResultOk) return;
        component_ = vst3::Vst3Ptr<vst3::IComponent>::Adopt(static_cast<vst3::IComponent*>(made));
        host_ = vst3::Vst3Ptr<render::HostApplication>::Adopt(new render::HostApplication());
        if (component_->initialize(host_.Get()) != vst3::kResultOk) return;
        controller_ = vst3::QueryInterface<vst3::IEditController>(component_.Get());
    }
    ~Vst3Texts() override {
        controller_.Reset();
        if (component_) component_->terminate();
        component_.Reset();
        if (!entered_) return;
        if (auto exit = reinterpret_cast<vst3::ModuleExitProc>(library_.Symbol("ModuleExit"))) exit();
    }
    vst3::IEditController* Controller() const { return controller_.Get(); }
    std::string TextAt(int32_t index, double value) override {
        vst3::String128 text{};
        controller_->getParamStringByValue(static_cast<vst3::ParamID>(index), value, text);
        std::string s;
        for (int i = 0; i < 128 && text[i] != 0; ++i) s.push_back(static_cast<char>(text[i]));
        return s;
    }
    double Current(int32_t index) override {
        return controller_->getParamNormalized(static_cast<vst3::ParamID>(index));
    }

private:
    render::SharedLibrary library_;
    bool entered_ = false;
    vst3::Vst3Ptr<render::HostApplication> host_;
    vst3::Vst3Ptr<vst3::IComponent> component_;
    vst3::Vst3Ptr<vst3::IEditController> controller_;
};

class ProductHostTexts : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            auto texts = std::make_unique<Vst3Texts>();
            ASSERT_NE(texts->Controller(), nullptr);
            texts_ = std::move(texts);
        } else {
            auto texts = std::make_unique<Vst2Texts>();
            ASSERT_NE(texts->Effect(), nullptr);
            texts_ = std::move(texts);
        }
    }
    std::unique_ptr<HostTexts> texts_;
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// The times read as times wherever the host asks: with their unit, as at
// the ends of their ranges.
TEST_P(ProductHostTexts, TheTimesShowTheirUnitAtEveryValue) {
    for (int32_t index : {kAttack, kRelease})
        for (double v : {0.0, 0.1, 0.25, 0.4, 0.5, 0.75, 0.9, 1.0}) {
            const std::string text = texts_->TextAt(index, v);
            EXPECT_TRUE(EndsWith(text, " ms") || EndsWith(text, " s")) << index << " at " << v << ": " << text;
        }
}

// Every step of "Order" names its own order: 24 orders of four models, the
// first at 0 and the last at 1 (the range does not come round to the first).
TEST_P(ProductHostTexts, EveryOrderHasItsOwnStretchOfTheRange) {
    const std::string first = texts_->TextAt(kOrder, 0.0);
    const std::string last = texts_->TextAt(kOrder, 1.0);
    EXPECT_EQ(first, "Stress,VariMu,76,DB160");
    EXPECT_EQ(last, "DB160,76,VariMu,Stress");
    std::set<std::string> orders;
    for (int32_t i = 0; i <= 230; ++i) orders.insert(texts_->TextAt(kOrder, i / 230.0));
    EXPECT_EQ(orders.size(), 24u);
}

// The starting order reads the same whether the host holds the value in
// double or single precision: it sits in the middle of its order's step.
TEST_P(ProductHostTexts, TheStartingOrderReadsTheSameInSinglePrecision) {
    const double start = texts_->Current(kOrder);
    const std::string text = texts_->TextAt(kOrder, start);
    EXPECT_EQ(text, "VariMu,76,Stress,DB160") << "order code 5";
    for (double nudge : {-2e-7, -6e-8, 0.0, 6e-8, 2e-7}) {
        const double held = static_cast<float>(start + nudge);
        EXPECT_EQ(texts_->TextAt(kOrder, held), text) << "at " << held;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ProductHostTexts, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Vst3" : "Vst2"; });

// A VST 2 host gets the unclassified category for the product and no
// parameter properties (not even for the on/off bypasses).
TEST(ProductHostQueries, Vst2GivesTheUnclassifiedCategoryAndNoParameterProperties) {
    Vst2Texts vst2;
    ASSERT_NE(vst2.Effect(), nullptr);
    EXPECT_EQ(vst2.Dispatch(vst2::kEffGetPlugCategory, 0, nullptr), vst2::kPlugCategUnknown);
    for (int32_t i : {0, kFirstBypass, kLastBypass, kPublicCount - 1, kPublicCount + 40, -1}) {
        vst2::VstParameterProperties properties{};
        EXPECT_EQ(vst2.Dispatch(vst2::kEffGetParameterProperties, i, &properties), 0) << i;
        EXPECT_EQ(properties.flags, 0) << i;
    }
    EXPECT_EQ(vst2.Dispatch(vst2::kEffGetParameterProperties, kFirstBypass, nullptr), 0);
}

#endif

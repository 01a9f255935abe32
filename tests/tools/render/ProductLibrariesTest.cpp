// The product's two libraries loaded as hosts load them, through their
// exported entries only: the names a VST 2 host looks for, the texts and
// labels it shows, and what a VST 3 host reads of the parameters and units.
#include "SharedLibrary.h"
#include "Vst3HostObjects.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2EffectBase.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Factory.h"
#include "platform/vst3/Vst3Units.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace {

intptr_t Host(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::kAudioMasterVersion ? 2400 : 0;
}

std::string Text(vst2::AEffect* e, int32_t opcode, int32_t index) {
    char text[256] = {};
    e->dispatcher(e, opcode, index, 0, text, 0.0f);
    return text;
}

std::string FromUtf16(const vst3::char16* s) {
    std::string out;
    for (; *s != 0; ++s) out.push_back(static_cast<char>(*s));
    return out;
}

}  // namespace

TEST(ProductLibraries, Vst2ExportsEveryEntryNameAndShowsTheValueTexts) {
    render::SharedLibrary library;
    std::string error;
    ASSERT_TRUE(library.Open(VEXHOLT_PRODUCT_VST2, error)) << error;
    for (const char* name : {"VSTPluginMain", "main", "MAIN"}) EXPECT_NE(library.Symbol(name), nullptr) << name;
    using Entry = vst2::AEffect* (*)(vst2::audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(library.Symbol("MAIN"));
    ASSERT_NE(entry, nullptr);
    vst2::AEffect* e = entry(&Host);
    ASSERT_NE(e, nullptr);
    e->dispatcher(e, vst2::kEffOpen, 0, 0, nullptr, 0.0f);
    e->setParameter(e, 15, 0.5f);  // "Bypass 76"
    EXPECT_EQ(Text(e, vst2::kEffGetParamDisplay, 15), "On");
    EXPECT_EQ(Text(e, vst2::kEffGetParamDisplay, 7), "VariMu,76,Stress,DB160");
    EXPECT_EQ(Text(e, vst2::kEffGetParamDisplay, 2), "0.00 dB");
    // The units are part of the value texts.
    EXPECT_EQ(Text(e, vst2::kEffGetParamLabel, 2), "");
    // The product names no MIDI keys: the host gets no answer and no name.
    vst2::MidiKeyName key{};
    key.thisKeyNumber = 60;
    EXPECT_EQ(e->dispatcher(e, vst2::kEffGetMidiKeyName, 0, 0, &key, 0.0f), 0);
    EXPECT_STREQ(key.keyName, "");
    e->dispatcher(e, vst2::kEffClose, 0, 0, nullptr, 0.0f);
}

TEST(ProductLibraries, Vst3DefaultsAreTheStartValuesAndTheUnitRecordReadsAsHostsReadIt) {
    render::SharedLibrary library;
    std::string error;
    ASSERT_TRUE(library.Open(std::string(VEXHOLT_PRODUCT_VST3) + "/Contents/x86_64-linux/Vexholt.so", error)) << error;
    auto moduleEntry = reinterpret_cast<vst3::ModuleEntryProc>(library.Symbol("ModuleEntry"));
    auto moduleExit = reinterpret_cast<vst3::ModuleExitProc>(library.Symbol("ModuleExit"));
    auto getFactory = reinterpret_cast<vst3::GetFactoryProc>(library.Symbol("GetPluginFactory"));
    ASSERT_TRUE(moduleEntry != nullptr && moduleExit != nullptr && getFactory != nullptr);
    ASSERT_TRUE(moduleEntry(library.Handle()));
    {
        auto factory = vst3::Vst3Ptr<vst3::IPluginFactory>::Adopt(getFactory());
        ASSERT_TRUE(factory);
        vst3::PClassInfo ci{};
        ASSERT_EQ(factory->getClassInfo(0, &ci), vst3::kResultOk);
        void* made = nullptr;
        ASSERT_EQ(factory->createInstance(ci.cid, vst3::IComponent::iid.data(), &made), vst3::kResultOk);
        auto component = vst3::Vst3Ptr<vst3::IComponent>::Adopt(static_cast<vst3::IComponent*>(made));
        auto host = vst3::Vst3Ptr<render::HostApplication>::Adopt(new render::HostApplication());
        ASSERT_EQ(component->initialize(host.Get()), vst3::kResultOk);
        auto controller = vst3::QueryInterface<vst3::IEditController>(component.Get());
        auto units = vst3::QueryInterface<vst3::IUnitInfo>(component.Get());
        ASSERT_TRUE(controller && units);
        // "Order" starts at order code 5: that is its default, as for every parameter.
        for (int32_t i = 0; i < 17; ++i) {
            vst3::ParameterInfo info{};
            ASSERT_EQ(controller->getParameterInfo(i, info), vst3::kResultOk);
            EXPECT_FLOAT_EQ(info.defaultNormalizedValue, static_cast<float>(controller->getParamNormalized(info.id)))
                << FromUtf16(info.title);
        }
        vst3::ParameterInfo order{};
        ASSERT_EQ(controller->getParameterInfo(7, order), vst3::kResultOk);
        EXPECT_NEAR(order.defaultNormalizedValue, 5.0 / 23.0, 1e-6) << "order code 5 of 0 to 23";
        vst3::String128 text{};
        ASSERT_EQ(controller->getParamStringByValue(15, 1.0, text), vst3::kResultOk);
        EXPECT_EQ(FromUtf16(text), "On");
        vst3::UnitInfo unit{};
        ASSERT_EQ(units->getUnitInfo(0, unit), vst3::kResultOk);
        EXPECT_EQ(unit.id, vst3::kRootUnitId);
        EXPECT_EQ(unit.parentUnitId, vst3::kNoParentUnitId);
        EXPECT_EQ(FromUtf16(unit.name), "Root");
        // The record as a host compiled against the interface's layout reads it.
        int32_t raw[3] = {};
        std::memcpy(raw, &unit, sizeof raw);
        EXPECT_EQ(raw[1], -1);
        EXPECT_EQ(raw[2] & 0xFFFF, 'R');
        component->terminate();
    }
    EXPECT_TRUE(moduleExit());
}

#endif

#include "modulation/shape/KLFOShapeGroup.h"

#include <gtest/gtest.h>

#include "core/events/KEventQueue.h"
#include "modulation/generator/KSignalGenerator.h"
#include "support/HostParameterPlugin.h"
#include "support/QuietSections.h"

namespace {

struct Fixture {
    KSignalGenerator generator;
    KLFOShapeGroup group;
    testsupport::HostParameterPlugin plugin;

    void Define(const KShapeExposeOptions& expose, bool assignable = true) {
        generator.Flags().assignable = assignable ? 1 : 0;
        group.DefineParameters(&plugin, &generator, KString("LFO 1"), expose);
    }
};

TEST(LFOShapeGroup, BasicParametersAreBoundToTheGenerator) {
    Fixture f;
    f.Define({}, false);
    EXPECT_EQ(f.group.GetSet(), nullptr);
    EXPECT_EQ(f.group.Shape().GetText(), KString("Sine"));
    f.group.Shape().SetNormalizedValue(5.3 / 15.0);
    f.group.Shape().NotifyChanged(5.3 / 15.0);
    EXPECT_NEAR(f.generator.EditSettings().value, 5.3, 1e-12);
    EXPECT_NEAR(f.generator.RenderSettings().value, 5.3, 1e-12);
    EXPECT_EQ(f.group.Shape().GetText(), KString("70% Sine, 30% Harmonics"));
    EXPECT_EQ(f.generator.GetChangedMark(), 1);
    f.group.AddToHostTable(f.plugin);
    EXPECT_EQ(f.plugin.GetHostRowCount(), 4);
    EXPECT_EQ(f.generator.GetOwnerLink(), &f.group);
}

TEST(LFOShapeGroup, TheAssignableSetTakesTheGeneratorsValues) {
    Fixture f;
    f.generator.EditSettings().skew = 0.3;
    f.generator.Operations().types[2] = 5;
    f.group.SetVersionBase(100000);
    KShapeExposeOptions expose;
    expose.steps = true;
    f.Define(expose);
    KShapeParameterSet* set = f.group.GetSet();
    ASSERT_NE(set, nullptr);
    EXPECT_DOUBLE_EQ(set->skew.Value().Get(), 0.3);
    EXPECT_DOUBLE_EQ(set->skew.Value().GetDefault(), 0.3);
    EXPECT_EQ(set->skew.Value().GetMin(), -1.0);
    EXPECT_EQ(f.generator.Operations().types[2], 5);  // binding keeps the step shapes
    EXPECT_EQ(set->arrays.choices[2].GetText(), KString("4th up"));
    EXPECT_EQ(set->arrays.values[0].GetName(false), KString("Value 1"));
    EXPECT_EQ(set->arrays.values[0].GetStamp(), 100000u);
    EXPECT_EQ(set->invert.GetStamp(), 150000u);
    EXPECT_FALSE(set->customSample.HasFlagA(KParameterBase::kPublic));
    EXPECT_TRUE(set->skew.HasFlagA(KParameterBase::kPublic));
    // The set's parameters are never saved with the owner's parameters.
    EXPECT_FALSE(set->skew.HasFlagB(KParameterBase::kPersistent));
    f.generator.Flags().assignable = 0;
    EXPECT_FALSE(f.group.UpdateAssignableParameters());
    EXPECT_EQ(f.group.GetSet(), nullptr);
}

TEST(LFOShapeGroup, HostRowsFollowTheExposeOptionsAndOptionBits) {
    const struct {
        bool steps;
        bool harmonics;
        uint8_t options;
        int32_t rows;
    } cases[] = {
        // 4 basic + custom sample + 5 transformations + scale and offset
        {false, false, 0, 12},
        {true, false, 0, 12 + 64},
        {false, false, KLFOShapeGroup::kGeneratorParameters, 22},
        {false, true, 0, 12},  // the harmonics need option bit 0
        {false, true, KLFOShapeGroup::kGeneratorParameters, 22 + 128},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.group.SetOptions(c.options);
        KShapeExposeOptions expose;
        expose.steps = c.steps;
        expose.harmonics = c.harmonics;
        f.Define(expose);
        f.group.AddToHostTable(f.plugin);
        EXPECT_EQ(f.plugin.GetHostRowCount(), c.rows) << c.steps << c.harmonics << int(c.options);
    }
    Fixture f;
    f.group.SetOptions(KLFOShapeGroup::kRegisterCurves);
    KShapeExposeOptions expose;
    expose.customShape = true;
    expose.shapeHarmonics = true;
    f.Define(expose);
    f.group.AddToHostTable(f.plugin);
    EXPECT_EQ(f.plugin.GetHostRowCount(), 12 + 128 + 14);
}

}  // namespace

namespace {

// Sections that report one parameter as the target of a link.
class OneLinkSections : public testsupport::QuietSections {
public:
    bool IsParameterLinked(const KParameter& p) override { return &p == linked; }
    const KParameter* linked = nullptr;
};

}  // namespace

TEST(LFOShapeGroup, AnAssignableGeneratorStaysAssignableOnlyWhileALinkUsesItsSet) {
    Fixture f;
    KShapeExposeOptions expose;
    expose.customShape = true;
    f.Define(expose);
    OneLinkSections sections;
    f.plugin.SetSections(&sections);
    KShapeParameterSet& set = *f.group.GetSet();
    f.generator.Operations().envelope.assignable = 1;
    set.customShape.UpdatePointParameters();
    struct Case {
        const KParameter* linked;
        bool staysAssignable;
    };
    const Case cases[] = {
        {&set.skew, true},
        {&set.offset, true},
        {&set.harmonize, true},                    // with the generator parameters option (on by default)
        {&set.customShape.GetParameter(5), true},  // a point of the assignable custom shape
        {&set.arrays.values[0], false},            // steps are asked only when exposed
        {&f.group.Shape(), false},                 // the basic parameters are not asked
        {nullptr, false},
    };
    for (const Case& c : cases) {
        f.generator.Flags().assignable = 1;
        sections.linked = c.linked;
        f.group.ReleaseIfUnlinked(f.plugin);
        EXPECT_EQ(f.generator.Flags().assignable != 0, c.staysAssignable);
    }
    f.generator.Operations().envelope.assignable = 0;
    f.generator.Flags().assignable = 1;
    sections.linked = &set.customShape.GetParameter(5);
    EXPECT_FALSE(set.customShape.IsAnyLinked(f.plugin));
    f.group.ReleaseIfUnlinked(f.plugin);
    EXPECT_EQ(f.generator.Flags().assignable, 0);
    f.plugin.SetSections(nullptr);
}

namespace {

class HostChangeCounter : public KEventReceiver {
public:
    explicit HostChangeCounter(KParameter& p) { p.OnHostChange().AddHandler(this, &HostChangeCounter::Count); }
    int32_t Count(const KParameterEvent&) { return ++count; }
    int count = 0;
};

}  // namespace

TEST(LFOShapeGroup, AGeneratorChangeAnnouncesTheBoundParametersThatChanged) {
    Fixture f;
    f.Define({});
    KShapeParameterSet& set = *f.group.GetSet();
    // As the plug-in's host table marks its rows.
    for (KParameter* p : {static_cast<KParameter*>(&set.skew), static_cast<KParameter*>(&set.phase),
                          static_cast<KParameter*>(&f.group.Shape())}) {
        p->SetFlagA(KParameterBase::kHostRegistered, true);
    }
    HostChangeCounter skew(set.skew);
    HostChangeCounter shape(f.group.Shape());
    HostChangeCounter phase(set.phase);
    // A preset (or an editor) changed the generator itself.
    f.generator.EditSettings().skew = 0.6;
    f.generator.EditSettings().value = 3.0;
    f.generator.EditSettings().halve = 0.4;  // not a host row: editors only
    f.generator.OnPresetLoaded();
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(skew.count, 1);
    EXPECT_EQ(shape.count, 1);
    EXPECT_EQ(phase.count, 0);
    // The refresh does not notify the generator again, so its shape mark
    // stays and nothing more is posted.
    EXPECT_EQ(f.generator.GetShapeMark(), 1);
    EXPECT_EQ(f.generator.ChangeEvent().PendingCount(), 0);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(skew.count, 1);
}

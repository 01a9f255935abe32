#pragma once
// The modulation parameters of a modulatable parameter's modulation settings:
// sixteen KModulationSlot records (a source index, -1 for none; a flag; a
// reserved integer; a second flag; the depth parameter; a lock guarding the
// slot's two owned objects, which the modulation code fills), one byte per
// group of four slots, the bipolar amount parameter (range -1..1, typed
// number t gives position t x 0.005 + 0.5) and a plain continuous parameter
// (percent, its control position the square root of the value).
// A slot is destroyed buffer first, then its source list, its lock and its
// depth parameter. What the flags, the integer and the bytes mean belongs to
// the modulation code.
#include <array>
#include <memory>

#include "core/locks/KCriticalSectionLock.h"
#include "plugin/parameters/base/KParameterSlotObject.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/curves/KValueCentredPercent.h"
#include "plugin/values/curves/KValueSquareRootPercent.h"

class KModulationDepthParameter : public KParameterDoubleOf<KValueCentredPercent> {
public:
    KModulationDepthParameter() : KParameterDoubleOf<KValueCentredPercent>(0.0, 0.0, 1.0) {}
};

// What formats a bipolar parameter's positions when its owner wants a text
// of its own (the modulation code shows the depth with the target's value).
class KPositionTextProvider {
public:
    virtual KString FormatPosition(double normalized) const = 0;

protected:
    ~KPositionTextProvider() = default;
};

class KBipolarPercentParameter : public KParameterDoubleOf<KValueDouble> {
public:
    KBipolarPercentParameter();

    // Signed percent of the value (the depth formatter's wording), or the
    // provider's text when one is set.
    KString GetText() const override;
    KString FormatValue(double normalized) const override;
    double ParseText(const KString& text) const override;

    void SetTextProvider(const KPositionTextProvider* provider) { textProvider_ = provider; }

private:
    const KPositionTextProvider* textProvider_ = nullptr;
};

struct KModulationSlot {
    int32_t source = -1;
    uint8_t flag = 0;
    int32_t reserved = 0;
    uint8_t secondFlag = 0;
    KModulationDepthParameter depth;
    KCriticalSectionLock lock;
    std::unique_ptr<KParameterSlotObject> sourceList;
    std::unique_ptr<KParameterSlotObject> buffers;
};

struct KModulationSlotSet {
    static constexpr int32_t kSlotCount = 16;

    KModulationSlotSet();

    std::array<KModulationSlot, kSlotCount> slots;
    std::array<uint8_t, kSlotCount / 4> groupFlags{};
    KBipolarPercentParameter amount;
    KParameterDoubleOf<KValueSquareRootPercent> plain{0.0, 0.0, 1.0};
};

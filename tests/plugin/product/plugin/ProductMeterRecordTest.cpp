// The product's six meter multiparameters after every block, to the bit,
// over blocks of several sizes (odd ones among them, and ones longer than a
// modulation slice) with automation of the public multiparameters between
// blocks (gains, the X/Y mix, the order, the models' bypass switches).
//
// With a reader on every slot meter (a change handler, as an editor view of
// a slot adds) every slot meter takes the full meter road. Without those
// readers the slot meters nothing reads rest, and every value a reader can
// take (the meter multiparameters, which read their slot meters each block)
// must be the same as with them.
//
// The meter multiparameters themselves step only while something reads them
// (here a change handler, as the editor's meter views add): with a reader
// from the start each shows, block by block, what it shows when every meter
// steps (the framework's road, SetMetersRestWhileUnread off); without one it
// stands at its default, and a reader that comes and goes sees it move from
// the block after it came and rest from the block after it went.
#include "core/events/KEventReceiver.h"
#include "plugin/containers/KModuleSlot.h"
#include "plugin/lists/KAudioPluginListBase.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "support/ProductHost.h"
#include "support/SlotMeterReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

std::vector<KModuleSlot*> ProductSlots(CustomPlugin& plugin) {
    std::vector<KModuleSlot*> slots;
    for (int32_t i = 0; i < plugin.GetSlotCount(); ++i) {
        KModuleSlot* slot = plugin.GetEntry(i);
        slots.push_back(slot);
        if (auto* list = dynamic_cast<KAudioPluginListBase*>(&slot->Module()))
            for (int32_t m = 0; m < list->GetSlotCount(); ++m) slots.push_back(list->GetSlot(m));
    }
    return slots;
}

// Drum-like bursts at full scale, a quiet passage, then silence: the meters
// rise, fall and come to rest.
float Signal(size_t i) {
    const size_t phase = i % 200000;
    uint32_t seed = static_cast<uint32_t>(i) * 2654435761u + 12345u;
    seed ^= seed >> 13;
    seed *= 1664525u;
    const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    if (phase < 120000) return static_cast<float>(noise * std::exp(-static_cast<double>(i % 11000) / 48000.0 * 30.0));
    if (phase < 160000) return static_cast<float>(noise * 0.003);
    return 0.0f;
}

struct Automation {
    int32_t multi;
    double value;
};
// One change every few blocks, in turn.
constexpr Automation kAutomation[] = {
    {2, 0.8}, {0, 0.2}, {13, 1.0}, {4, 0.3},  {7, 0.6}, {1, 0.9}, {13, 0.0}, {15, 1.0},
    {3, 0.4}, {2, 0.5}, {7, 0.1},  {15, 0.0}, {0, 0.7}, {4, 0.5}, {16, 1.0}, {16, 0.0},
};

struct Record {
    uint64_t multis = 1469598103934665603ull;
    // The meter multiparameters' values, block after block.
    std::vector<uint64_t> multiValues;
    // The meter multiparameters' values before any audio.
    std::vector<uint64_t> atStart;
    // Every slot meter's value before any audio, and block after block.
    std::vector<uint64_t> slotsAtStart;
    std::vector<uint64_t> slotValues;
    int32_t moved = 0;
};

void Mix(uint64_t& digest, double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int k = 0; k < 8; ++k) {
        digest ^= (bits >> (8 * k)) & 0xFF;
        digest *= 1099511628211ull;
    }
}

// How a run reads its meters: the slot meters watched or not; the meter
// multiparameters read (a handler on each) over blocks [readFrom, readUntil);
// every meter stepping (the framework's road) or not.
struct Readers {
    bool slotsWatched = false;
    int32_t readFrom = 0;
    int32_t readUntil = 1 << 30;
    bool everyMeterSteps = false;
};

Record RunProduct(int32_t block, int32_t blocks, const Readers& readers) {
    testsupport::ProductHost product;
    if (readers.everyMeterSteps) product.plugin->MultiParameters().SetMetersRestWhileUnread(false);
    std::vector<KModuleSlot*> slots = ProductSlots(*product.plugin);
    EXPECT_EQ(slots.size(), 8u);
    testsupport::MeterReader watcher;
    if (readers.slotsWatched)
        for (KModuleSlot* slot : slots)
            for (int32_t m = 0; m < KModuleSlot::kMeterCount; ++m)
                slot->Meter(static_cast<KModuleMeter>(m))
                    .OnChangeDeferred()
                    .AddHandler(&watcher, &testsupport::MeterReader::OnMeter);
    std::vector<KMultiParameter*> meters;
    for (int32_t i = 0; i < product.plugin->MultiParameters().GetMultiParameterCount(); ++i) {
        KMultiParameter* mp = product.plugin->MultiParameters().GetMultiParameter(i);
        if (mp->GetMode() == KMultiParameterMode::Meter) meters.push_back(mp);
    }
    EXPECT_EQ(meters.size(), 6u);
    testsupport::MeterReader meterReader;
    Record record;
    for (KMultiParameter* mp : meters)
        record.atStart.push_back(std::bit_cast<uint64_t>(mp->Value().DoubleValue().Get()));
    for (KModuleSlot* slot : slots)
        for (int32_t m = 0; m < KModuleSlot::kMeterCount; ++m)
            record.slotsAtStart.push_back(
                std::bit_cast<uint64_t>(slot->Meter(static_cast<KModuleMeter>(m)).DoubleValue().Get()));
    std::vector<float> x(static_cast<size_t>(block));
    std::vector<double> last(meters.size(), 0.0);
    size_t at = 0;
    for (int32_t b = 0; b < blocks; ++b) {
        if (b == readers.readFrom)
            for (KMultiParameter* mp : meters)
                mp->Value().OnChangeDeferred().AddHandler(&meterReader, &testsupport::MeterReader::OnMeter);
        if (b == readers.readUntil)
            for (KMultiParameter* mp : meters) mp->Value().OnChangeDeferred().RemoveReceiver(&meterReader);
        if (b % 5 == 4) {
            const Automation& a = kAutomation[static_cast<size_t>(b / 5) % std::size(kAutomation)];
            product.SetMulti(a.multi, a.value);
        }
        for (float& s : x) s = Signal(at++);
        product.Render(x, block);
        for (size_t m = 0; m < meters.size(); ++m) {
            const double v = meters[m]->Value().DoubleValue().Get();
            Mix(record.multis, v);
            Mix(record.multis, meters[m]->Value().GetProcessingValue());
            record.multiValues.push_back(std::bit_cast<uint64_t>(v));
            if (std::bit_cast<uint64_t>(v) != std::bit_cast<uint64_t>(last[m])) ++record.moved;
            last[m] = v;
        }
        for (KModuleSlot* slot : slots)
            for (int32_t m = 0; m < KModuleSlot::kMeterCount; ++m)
                record.slotValues.push_back(
                    std::bit_cast<uint64_t>(slot->Meter(static_cast<KModuleMeter>(m)).DoubleValue().Get()));
    }
    for (KMultiParameter* mp : meters) mp->Value().OnChangeDeferred().RemoveReceiver(&meterReader);
    for (KModuleSlot* slot : slots)
        for (int32_t m = 0; m < KModuleSlot::kMeterCount; ++m)
            slot->Meter(static_cast<KModuleMeter>(m)).OnChangeDeferred().RemoveReceiver(&watcher);
    return record;
}

struct Case {
    int32_t block;
    int32_t blocks;
};

}  // namespace

TEST(ProductMeterRecord, EveryReadingIsTheSameWhetherTheSlotMetersAreWatched) {
    const Case cases[] = {{1, 2400}, {32, 900}, {97, 700}, {512, 400}, {4096, 120}};
    for (const Case& c : cases) {
        const Record watched = RunProduct(c.block, c.blocks, Readers{.slotsWatched = true});
        const Record alone = RunProduct(c.block, c.blocks, Readers{});
        // Nothing a reader takes depends on whether the slot meters are watched.
        EXPECT_EQ(alone.multis, watched.multis) << c.block;
        EXPECT_TRUE(alone.multiValues == watched.multiValues) << c.block;
        EXPECT_GT(watched.moved, c.blocks) << c.block;
    }
}

TEST(ProductMeterRecord, MetersStepWhileReadAndRestOtherwise) {
    const Case cases[] = {{1, 1200}, {97, 500}, {4096, 90}};
    for (const Case& c : cases) {
        const Record every = RunProduct(c.block, c.blocks, Readers{.readFrom = c.blocks, .everyMeterSteps = true});
        ASSERT_GT(every.moved, c.blocks) << c.block;
        // Read from the start: every meter multiparameter and every slot meter
        // the same as when every meter steps.
        const Record read = RunProduct(c.block, c.blocks, Readers{});
        EXPECT_TRUE(read.multiValues == every.multiValues) << c.block;
        EXPECT_TRUE(read.slotValues == every.slotValues) << c.block;
        // Never read: the meter multiparameters, and the slot meters their
        // links name (as every other, which nothing reads either), stand
        // where they stood before any audio.
        const Record unread = RunProduct(c.block, c.blocks, Readers{.readFrom = c.blocks});
        for (size_t k = 0; k < unread.multiValues.size(); ++k)
            EXPECT_EQ(unread.multiValues[k], unread.atStart[k % unread.atStart.size()]) << c.block << " at " << k;
        for (size_t k = 0; k < unread.slotValues.size(); ++k)
            EXPECT_EQ(unread.slotValues[k], unread.slotsAtStart[k % unread.slotsAtStart.size()])
                << c.block << " at " << k;
        EXPECT_TRUE(unread.atStart == every.atStart);
        // Read over a stretch in the middle: at rest before it and from the
        // block its reader went; within it the same as a run whose reader
        // came at the same block and stayed (the meters start from rest).
        const int32_t from = c.blocks / 3;
        const int32_t until = 2 * c.blocks / 3;
        const Record stretch = RunProduct(c.block, c.blocks, Readers{.readFrom = from, .readUntil = until});
        const Record late = RunProduct(c.block, c.blocks, Readers{.readFrom = from});
        ASSERT_EQ(stretch.multiValues.size(), every.multiValues.size());
        const size_t meters = every.multiValues.size() / static_cast<size_t>(c.blocks);
        const size_t slotMeters = every.slotValues.size() / static_cast<size_t>(c.blocks);
        for (int32_t b = 0; b < c.blocks; ++b) {
            const bool reading = b >= from && b < until;
            for (size_t m = 0; m < meters; ++m) {
                const size_t k = static_cast<size_t>(b) * meters + m;
                EXPECT_EQ(stretch.multiValues[k], reading ? late.multiValues[k] : unread.multiValues[k])
                    << c.block << " block " << b << " meter " << m;
            }
            for (size_t m = 0; m < slotMeters; ++m) {
                const size_t k = static_cast<size_t>(b) * slotMeters + m;
                EXPECT_EQ(stretch.slotValues[k], reading ? late.slotValues[k] : unread.slotValues[k])
                    << c.block << " block " << b << " slot meter " << m;
            }
        }
        EXPECT_GT(late.moved, 0) << c.block;
    }
}

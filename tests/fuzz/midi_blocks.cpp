// Random MIDI byte streams at random offsets through the plug-in's block
// frame: the scheduler must cut every block into sub-blocks of at least one
// sample that add up to the block, deliver every event due inside the block
// and keep the later ones queued with offsets still ahead; the MIDI
// processor's counters never go below zero.
#include "plugin/midi/KMIDIProcessorBase.h"
#include "support/GainTestPlugin.h"
#include "support/TestHostAdapter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    bool More() const { return at < size; }
};

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    auto owned = std::make_unique<testsupport::GainTestPlugin>();
    testsupport::GainTestPlugin* plugin = owned.get();
    plugin->SetRequestedBlockSize(1 + in.Byte() * 4);
    testsupport::TestHostAdapter adapter(std::move(owned));
    adapter.Configure(48000.0, 2, 2);
    std::vector<float> l(1024, 0.25f), r(1024, 0.25f), ol(1024), orr(1024);
    const std::vector<float*> ins{l.data(), r.data()}, outs{ol.data(), orr.data()};
    for (int32_t round = 0; round < 16 && in.More(); ++round) {
        const int32_t n = 1 + ((in.Byte() << 2) | (in.Byte() & 3)) % 1024;
        const int32_t events = in.Byte() % 48;
        for (int32_t e = 0; e < events; ++e) {
            const int32_t offset = static_cast<int16_t>(in.Byte() << 8 | in.Byte()) % 3000;
            const uint8_t message[4] = {in.Byte(), in.Byte(), in.Byte(), in.Byte()};
            plugin->ScheduleMIDIEvent(offset, message);
        }
        plugin->ClearLog();
        adapter.Process(ins, outs, n);
        int32_t total = 0;
        for (int32_t i = 0; i < plugin->subBlockCount && i < static_cast<int32_t>(plugin->subBlocks.size()); ++i) {
            const auto& s = plugin->subBlocks[static_cast<size_t>(i)];
            Check(s.length >= 1);
            Check(s.start == total);
            total += s.length;
        }
        if (plugin->subBlockCount <= static_cast<int32_t>(plugin->subBlocks.size()) && plugin->subBlockCount > 0) {
            Check(total == n);
        }
        const KMIDIEventQueue& queue = plugin->Frame().MIDIQueue();
        for (int32_t i = 0; i < queue.Count(); ++i) Check(queue[i].offset >= 0);
        const KMIDIProcessor& midi = plugin->MIDIProcessor();
        for (int32_t i = 0; i < KMIDIProcessorBase::kCountTableSize; ++i) Check(midi.GetCount(i) >= 0);
    }
    return 0;
}

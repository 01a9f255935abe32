#pragma once
// The common base of the module containers on the process-context path:
// the context id that makes old records stale, the layout of the
// container's record with its children's records behind it, and the
// forwarding of BeginContext, the four hooks and PrepareBlock to the
// children. A kind of container says which children take part in contexts
// (and may run for a note; by default its slots' modules in list order);
// the modules it holds are always its slots' modules.
#include "plugin/containers/KAudioPluginModuleHost.h"
#include "plugin/containers/KContainerContext.h"

#include <atomic>
#include <cstdint>
#include <new>

class KAudioPluginContainer : public KAudioPluginModuleHost {
public:
    using KAudioPluginModuleHost::KAudioPluginModuleHost;

    int32_t GetContextId() const { return contextId_.load(std::memory_order_acquire); }

    int32_t GetContextSize(void* memory) override { return LayOutContext<KContainerContext>(memory); }
    // False for a stale record or a busy child; a child that refuses only
    // stays inactive.
    bool BeginContext(const KContextNote* note, KProcessContext* context) override;
    void ContextHook1(const KContextNote* note, KProcessContext* context) override;
    void ContextHook2(const KContextNote* note, KProcessContext* context) override;
    void ContextHook3(const KContextNote* note, KProcessContext* context) override;
    void ContextHook4(const KContextNote* note, KProcessContext* context) override;
    // The own parameter update, then every module's, enabled or not.
    void PrepareBlock() override;

    // The children of the context path, in order.
    virtual int32_t GetContextChildCount() const { return GetSlotCount(); }
    virtual KAudioPlugin& GetContextChild(int32_t i) { return GetSlot(i)->Module(); }
    // Whether child i takes part in a run started for the note (may be null).
    virtual bool MayRun(int32_t, const KContextNote*, KProcessContext*) { return true; }
    // Every module the container holds, in creation order: its slots'
    // modules. Not virtual: every block's preparation walks them.
    int32_t GetModuleCount() const { return GetSlotCount(); }
    KAudioPlugin& GetModule(int32_t i) { return GetSlot(i)->Module(); }

protected:
    // Makes every record laid out so far stale.
    void AdvanceContextId() { contextId_.fetch_add(1, std::memory_order_acq_rel); }
    // The record as Record (KContainerContext or a longer header) with the
    // children's records behind it: returns the bytes needed; with memory,
    // lays it out. A busy child stops the layout and leaves the record stale.
    template <class Record>
    int32_t LayOutContext(void* memory);
    // The record when it belongs to this container and is current, else null.
    KContainerContext* CurrentRecord(KProcessContext* context) const;

private:
    // Lays the children's records out behind the table; budget: the bytes
    // the sizing pass found for them.
    void LayOutChildren(KContainerContext& record, int32_t budget);
    // Runs hook (1 .. 4) of every active child.
    void ForwardHook(int32_t hook, const KContextNote* note, KProcessContext* context);

    std::atomic<int32_t> contextId_{0};
};

template <class Record>
int32_t KAudioPluginContainer::LayOutContext(void* memory) {
    const int32_t n = GetContextChildCount();
    const int32_t header = KProcessContext::Aligned(sizeof(Record));
    const int32_t table = KProcessContext::Aligned(static_cast<std::size_t>(n) * sizeof(int32_t));
    int32_t children = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t d = GetContextChild(i).GetContextSize(nullptr);
        children += KProcessContext::Aligned(
            static_cast<std::size_t>(std::max<int32_t>(d, static_cast<int32_t>(sizeof(KProcessContext)))));
    }
    if (memory != nullptr) {
        auto* offsets = reinterpret_cast<int32_t*>(static_cast<char*>(memory) + header);
        auto* record = new (memory) Record(this, GetContextId(), n, offsets);
        LayOutChildren(*record, children);
    }
    return header + table + children;
}

#include "plugin/lists/KAudioPluginListBase.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "platform/vector/KVec.h"
#include "plugin/base/frame/KBlockFrameNested.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Raised for the guard's life, lowered again however the scope ends (never
// below 0).
class CountHold {
public:
    explicit CountHold(std::atomic<int32_t>* counter) : counter_(counter) {
        if (counter_ != nullptr) counter_->fetch_add(1, std::memory_order_acq_rel);
    }
    ~CountHold() {
        if (counter_ == nullptr) return;
        if (counter_->fetch_sub(1, std::memory_order_acq_rel) <= 0) counter_->store(0, std::memory_order_release);
    }
    CountHold(const CountHold&) = delete;
    CountHold& operator=(const CountHold&) = delete;

private:
    std::atomic<int32_t>* counter_;
};

// Names the slot whose module runs for the scope's life, however it ends:
// what the module publishes reaches the slot without a search.
class RunningSlot {
public:
    RunningSlot(KAudioPluginWithFX& owner, KModuleSlot& slot) : owner_(owner) { owner_.SetRunningSlot(&slot); }
    ~RunningSlot() { owner_.SetRunningSlot(nullptr); }
    RunningSlot(const RunningSlot&) = delete;
    RunningSlot& operator=(const RunningSlot&) = delete;

private:
    KAudioPluginWithFX& owner_;
};

// Each way of the fade through which a new order is heard: long enough that
// the fade is no click itself, short enough that the gap goes unnoticed.
constexpr double kOrderFadeSeconds = 0.004;

// Each channel of the source into the destination where they differ; a
// missing source channel leaves silence.
void CopyThrough(float* const* source, float* const* destination, int32_t channels, int32_t count) {
    for (int32_t c = 0; c < channels; ++c) {
        float* out = destination[c];
        if (out == nullptr) continue;
        const float* in = source != nullptr ? source[c] : nullptr;
        if (in == nullptr) {
            KVec::Zero(out, count);
        } else if (in != out) {
            KVec::Move(in, out, count);
        }
    }
}

}  // namespace

KAudioPluginListBase::KAudioPluginListBase(const KPluginConstruction& construction)
    : KAudioPluginContainer(construction), orderParameter_(*this) {
    SetHideChildParameters(true);
    SetKeepMeters(true);
    SetLockSharing();
    // The first module's input meter reads the list's input.
    OfferedInputLevel().wanted = true;
    // Every module sees the side chain of the list's own input.
    options_.passSidechainToChildren = true;
    // Main input and side chain.
    SetBusCounts(2, GetOutputBusCount());
}

KAudioPluginListBase::~KAudioPluginListBase() {
    // The slots go before the order parameter and its handlers.
    DeleteModules();
}

KListModuleSlot& KAudioPluginListBase::AddModule(const KModuleType& type, bool interactive) {
    KAudioPlugin* root = GetTopPlugin();
    std::atomic<int32_t>* undoCounter = nullptr;
    if (interactive && root->UndoSuspendCounter().load(std::memory_order_acquire) <= 0 &&
        UndoApplyCounter().load(std::memory_order_acquire) <= 0) {
        root->UndoStoreSettings(false);
        undoCounter = &root->UndoSuspendCounter();
    }
    CountHold undo(undoCounter);
    CountHold changing(&root->AutomationSuppression());
    KLockGuard parameters(root->ParameterLock());
    KLockGuard processing(root->ProcessingLock());
    KLockGuard state(root->StateLock());
    // Then the list's own locks, in the same order: the invalidation handlers
    // take its parameter lock, and its own block must not walk the slots
    // while they change either.
    KLockGuard ownParameters(ParameterLock());
    KLockGuard ownProcessing(ProcessingLock());
    KLockGuard ownState(StateLock());
    if (GetSlotCount() >= kMaxModules)
        throw KException(KString("An ordered list holds at most 12 modules."), KException::InvalidArgument);
    if (interactive) Fire(ParametersInvalidated());
    auto slot = std::make_unique<KListModuleSlot>(*this, type, MakeUniqueChildName(type.displayName));
    auto& added = static_cast<KListModuleSlot&>(AppendSlot(std::move(slot)));
    // Records laid out for the old set of modules have no room for this one.
    AdvanceContextId();
    if (interactive) {
        Fire(ParameterListChanged());
        Reinitialize();
    }
    return added;
}

void KAudioPluginListBase::SetOrderCode(int32_t code) {
    orderParameter_.Value().Set(std::clamp(code, 0, KItemOrder::kMaxCode));
    orderParameter_.NotifyChanged(orderParameter_.GetNormalizedValue());
}

int32_t KAudioPluginListBase::GetOrderAt(int32_t position) const {
    const int32_t slots = GetSlotCount();
    const int32_t positions = std::min(std::max(slots, order_.GetCount()), kMaxModules);
    if (position < 0 || position >= positions) return -1;
    // Past the model's count a position stands for the module of that index.
    const int32_t entry = position < order_.GetCount() ? order_.At(position) : position;
    return entry < slots ? entry : -1;
}

KListModuleSlot* KAudioPluginListBase::GetSelectedChild() const {
    if (selected_ < 0 || selected_ >= GetSlotCount()) return nullptr;
    const int32_t index = GetOrderAt(selected_);
    return index >= 0 ? GetListSlot(index) : nullptr;
}

void KAudioPluginListBase::DefineParameters() {
    KAudioPluginContainer::DefineParameters();
    orderParameter_.Value().SetRange(0, KItemOrder::kMaxCode);
    orderParameter_.Define(this, KString("Order"), KString(), KString(), 0);
    orderParameter_.Value().BindValue(order_.CodePointer());
    orderParameter_.OnChange().AddHandlerOnce(this, &KAudioPluginListBase::OnOrderChanged);
}

void KAudioPluginListBase::OnOrderChanged(const KParameterEvent&) { order_.Decode(); }

void KAudioPluginListBase::Setup_Locked() {
    order_.SetLock(&StateLock());
    KAudioPluginContainer::Setup_Locked();
    SizeScratch();
}

void KAudioPluginListBase::SizeScratch() {
    const int32_t length = std::max(GetProcessingBlockSize(), 64);
    const int32_t stride = std::max(GetChannelStride(), 1);
    if (length == bufferLength_ && stride == bufferStride_) return;
    bufferLength_ = length;
    bufferStride_ = stride;
    const auto s = static_cast<std::size_t>(stride);
    scratch_.assign(s * static_cast<std::size_t>(length), 0.0f);
    pieceIn_.assign(2 * s, nullptr);
    pieceOut_.assign(s, nullptr);
    tableA_.assign(2 * s, nullptr);
    tableB_.assign(2 * s, nullptr);
    filled_.from.assign(3 * s, nullptr);
    filled_.offset = -1;
}

void KAudioPluginListBase::ProcessUpdate() {
    KGuardedVoid("KAudioPluginListBase::ProcessUpdate", [&] { KAudioPlugin::ProcessUpdate(); });
}

int32_t KAudioPluginListBase::GetLatency() {
    int32_t total = 0;
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        KModuleSlot* slot = GetSlot(i);
        if (slot->IsEnabled()) total += slot->Module().GetLatency();
    }
    return total;
}

// In line: a piece asks it for every position of the order it runs.
inline int32_t KAudioPluginListBase::HeardOrderAt(int32_t position) const {
    const int32_t slots = GetSlotCount();
    const int32_t positions = std::min(std::max(slots, heard_.count), kMaxModules);
    if (position < 0 || position >= positions) return -1;
    // Past the heard count a position stands for the module of that index.
    const int32_t entry = position < heard_.count ? heard_.entries[static_cast<std::size_t>(position)] : position;
    return entry < slots ? entry : -1;
}

KAudioPluginListBase::Walk KAudioPluginListBase::WalkOrder(bool heardOrder) const {
    Walk walk;
    const int32_t positions = std::min(std::max(GetSlotCount(), order_.GetCount()), kMaxModules);
    for (int32_t j = 0; j < positions; ++j) {
        const int32_t index = heardOrder ? HeardOrderAt(j) : GetOrderAt(j);
        if (index < 0) continue;
        walk.indices[static_cast<std::size_t>(walk.count)] = index;
        walk.slots[static_cast<std::size_t>(walk.count)] = GetSlot(index);
        ++walk.count;
    }
    return walk;
}

void KAudioPluginListBase::FillTables(float** inputs, float* const* side, float** outputs, int32_t offset,
                                      int32_t stride, bool modules, const ChainTables& t) {
    // One pass over the channels fills every table: the piece's inputs, side
    // chain and outputs, and the two tables the modules alternate between.
    for (int32_t c = 0; c < stride; ++c) {
        float* const in = inputs != nullptr && inputs[c] != nullptr ? inputs[c] + offset : nullptr;
        float* const sc = side != nullptr && side[c] != nullptr ? side[c] + offset : nullptr;
        float* const out = outputs[c] != nullptr ? outputs[c] + offset : nullptr;
        t.pieceIn[c] = in;
        t.pieceIn[stride + c] = sc;
        t.pieceOut[c] = out;
        if (modules) {
            t.a[c] = out;
            t.b[c] = t.scratch + static_cast<std::size_t>(c) * static_cast<std::size_t>(t.scratchLength);
            t.a[stride + c] = sc;
            t.b[stride + c] = sc;
        }
    }
}

template <class Runs, class Step>
bool KAudioPluginListBase::RunPiece(float** inputs, float** outputs, int32_t offset, int32_t count,
                                    const ChainTables& t, const Walk& walk, FilledTables* filled, Runs&& runs,
                                    Step&& step) {
    const int32_t stride = GetChannelStride();
    const int32_t channels = std::clamp(GetProcessedChannelCount(), 1, stride);
    const int32_t slotCount = GetSlotCount();
    // The side chain is read only when the list has that bus.
    float* const* side = inputs != nullptr && GetInputBusCount() >= 2 ? inputs + stride : nullptr;
    const bool modules = slotCount > 0;
    if (filled == nullptr) {
        FillTables(inputs, side, outputs, offset, stride, modules, t);
    } else {
        // A host hands the same buffers block after block: then the tables
        // hold what a fill would write, and the raw pointers are all a
        // block compares.
        float** const from = filled->from.data();
        bool same = filled->offset == offset && inputs != nullptr && (side != nullptr) == filled->side &&
                    modules == filled->modules;
        if (same) {
            // The side chain's slots follow the input's in the host's table
            // as in the record, so one run covers both; without a side chain
            // the record holds nulls there since its fill (the flag matched).
            // A stereo pair, the usual layout, is compared without a loop.
            const int32_t inSlots = side != nullptr ? 2 * stride : stride;
            const float* const* const out = from + 2 * stride;
            if (stride == 2) {
                same = (from[0] == inputs[0]) & (from[1] == inputs[1]) & (out[0] == outputs[0]) &
                       (out[1] == outputs[1]) & (side == nullptr || ((from[2] == side[0]) & (from[3] == side[1])));
            } else {
                for (int32_t c = 0; same && c < inSlots; ++c) same = from[c] == inputs[c];
                for (int32_t c = 0; same && c < stride; ++c) same = out[c] == outputs[c];
            }
        }
        if (!same) {
            FillTables(inputs, side, outputs, offset, stride, modules, t);
            // A piece without inputs is not kept: its fill is cheap and rare.
            filled->offset = inputs != nullptr ? offset : -1;
            filled->side = side != nullptr;
            filled->modules = modules;
            for (int32_t c = 0; c < stride; ++c) {
                from[c] = inputs != nullptr ? inputs[c] : nullptr;
                from[stride + c] = side != nullptr ? side[c] : nullptr;
                from[2 * stride + c] = outputs[c];
            }
        }
    }

    float** in = t.pieceIn;
    if (slotCount > 0) {
        // The buffers alternate between the outputs and the scratch: with an
        // even number of modules to run the first writes the scratch, so the
        // last writes the outputs and no copy is left. Should that count be
        // wrong (a module switched between), the copy below still mends it.
        // Whether each slot's step runs, asked once: the step is told.
        std::array<bool, kMaxModules> willRun;
        int32_t running = 0;
        for (int32_t j = 0; j < walk.count; ++j) {
            const bool r = runs(*walk.slots[static_cast<std::size_t>(j)]);
            willRun[static_cast<std::size_t>(j)] = r;
            running += r ? 1 : 0;
        }
        float** out = running % 2 == 0 ? t.b : t.a;
        float** other = running % 2 == 0 ? t.a : t.b;
        bool first = true;
        for (int32_t j = 0; j < walk.count; ++j) {
            const int32_t index = walk.indices[static_cast<std::size_t>(j)];
            KModuleSlot& slot = *walk.slots[static_cast<std::size_t>(j)];
            const StepResult result = step(index, slot, willRun[static_cast<std::size_t>(j)], in, out);
            if (result == StepResult::Refused) return false;
            if (result == StepResult::Skipped) continue;
            if (first) {
                in = out;
                out = other;
                first = false;
            } else {
                std::swap(in, out);
            }
        }
    }
    if (in != t.a) CopyThrough(in, t.pieceOut, channels, count);
    return true;
}

void KAudioPluginListBase::TakeHeardOrder() {
    heard_.count = std::min(order_.GetCount(), kMaxModules);
    for (int32_t i = 0; i < heard_.count; ++i) heard_.entries[static_cast<std::size_t>(i)] = order_.At(i);
    heard_.code = order_.GetCode();
    heardWalkPositions_ = -1;
}

bool KAudioPluginListBase::SameOrderOtherCode() const {
    const int32_t positions =
        std::min(std::max(GetSlotCount(), std::max(order_.GetCount(), heard_.count)), kMaxModules);
    for (int32_t j = 0; j < positions; ++j) {
        if (HeardOrderAt(j) != GetOrderAt(j)) return false;
    }
    return true;
}

void KAudioPluginListBase::SettleOwnStateAtOnce() {
    TakeHeardOrder();
    heard_.level = heard_.length = 0;
    heard_.fadingOut = false;
}

void KAudioPluginListBase::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
    if (outputs == nullptr || count <= 0) return;
    if (bufferLength_ == 0 || bufferStride_ != GetChannelStride()) {
        // Not set up for this layout: nothing may run, the input passes.
        CopyThrough(inputs, outputs, std::clamp(GetProcessedChannelCount(), 1, GetChannelStride()), count);
        return;
    }
    if (heard_.code < 0) TakeHeardOrder();
    for (int32_t offset = 0; offset < count;) offset += RunHeardPiece(inputs, outputs, offset, count - offset);
}

// In line in ProcessBasicPlugin, its one caller: most blocks run in one
// piece, and the call's frame came on top of the block's own.
[[gnu::always_inline]] inline int32_t KAudioPluginListBase::RunHeardPiece(float** inputs, float** outputs,
                                                                          int32_t offset, int32_t remaining) {
    if (!heard_.fadingOut && !HeardOrderIsTheModels()) {
        if (heard_.level >= heard_.length) {
            const double rate = GetProcessingRate() > 0.0 ? GetProcessingRate() : 48000.0;
            heard_.length = static_cast<int32_t>(std::max(std::nearbyint(kOrderFadeSeconds * rate), 1.0));
            heard_.level = heard_.length;
        }
        heard_.fadingOut = true;
    } else if (heard_.fadingOut && HeardOrderIsTheModels()) {
        // Back to the order still heard: it fades in again from where it is.
        heard_.code = order_.GetCode();
        heard_.fadingOut = false;
    }
    int32_t n = std::min(bufferLength_, remaining);
    const bool fading = heard_.level < heard_.length || heard_.fadingOut;
    // A fade out ends with its piece, so the next one starts in the new order.
    if (heard_.fadingOut) n = std::clamp(heard_.level, 1, n);
    const ChainTables tables{pieceIn_.data(), pieceOut_.data(), tableA_.data(),
                             tableB_.data(),  scratch_.data(),  bufferLength_};
    if (heardWalkPositions_ != order_.GetCount() || heardWalkStamp_ != GetSlotListStamp()) {
        heardWalk_ = WalkOrder(/*heardOrder=*/true);
        heardWalkPositions_ = order_.GetCount();
        heardWalkStamp_ = GetSlotListStamp();
    }
    const int32_t channels = std::clamp(GetProcessedChannelCount(), 1, bufferStride_);
    // The peak of what in holds, once a module's output was measured:
    // it is the next module's input.
    // (a negative peak: none measured).
    KModuleSlot::Level carried{-1.0, 0.0};
    // The list's container may have measured the same input just before.
    const KOfferedInputLevel& offer = OfferedInputLevel();
    if (offset == 0 && offer.Covers(inputs, channels, n))
        carried = KModuleSlot::Level{offer.peak, offer.decibels, offer.decibelsKnown, offer.fed, offer.fedCount};
    const auto runs = [](const KModuleSlot& slot) { return slot.IsEnabled(); };
    const bool inRun = Frame().ChildrenRunInBlock();
    // The module that ran last and the table it wrote.
    const KAudioPlugin* last = nullptr;
    float** lastOut = nullptr;
    RunPiece(inputs, outputs, offset, n, tables, heardWalk_, &filled_, runs,
             [&](int32_t, KModuleSlot& slot, bool enabled, float** in, float** out) {
                 gainPublished_ = false;
                 if (!enabled) {
                     ReleaseUnpublishedGain(slot, n);
                     return StepResult::Skipped;
                 }
                 KAudioPlugin& module = slot.Module();
                 const bool bypassed = module.GetBypass();
                 // The slot's meters are asked once whether they feed.
                 const uint8_t feeding = slot.FeedingPairs();
                 if (!bypassed)
                     slot.FeedChainedInput(feeding, in, n, channels,
                                           [&] { return carried.peak >= 0.0 ? &carried : nullptr; });
                 // The list's own block clamps its outputs after the chain.
                 module.Frame().LeaveOutputClampToParent(bypassed || !KModuleSlot::OutputClampRead(feeding));
                 {
                     const RunningSlot running(*this, slot);
                     if (inRun) {
                         module.Frame().ProcessNestedInRunInLine(module, in, out, n);
                     } else {
                         module.Frame().ProcessNested(module, in, out, n, Frame().GetTransport());
                     }
                 }
                 last = &module;
                 lastOut = out;
                 ReleaseUnpublishedGain(slot, n, feeding);
                 // None measured; a feed that measures writes the whole level.
                 carried.peak = -1.0;
                 if (!bypassed) slot.FeedChainedOutput(feeding, out, n, channels, false, carried);
                 return StepResult::Ran;
             });
    // A block in one piece whose last module wrote the outputs (no copy
    // followed) and no fade: that module's block clamp is the last that
    // touched them.
    const bool clamped = offset == 0 && n == remaining && !fading && last != nullptr && lastOut == tables.a;
    NoteOutputsClampedBy(clamped ? &last->Frame().LastOutputPeaks() : nullptr);
    if (!fading) return n;
    // A raised-cosine fade: its slope is 0 at both ends, so the fade bends
    // the signal without a corner.
    const int32_t direction = heard_.fadingOut ? -1 : 1;
    const double step = std::numbers::pi / static_cast<double>(heard_.length);
    int32_t level = heard_.level;
    for (int32_t c = 0; c < channels; ++c) {
        float* out = outputs[c] != nullptr ? outputs[c] + offset : nullptr;
        level = heard_.level;
        for (int32_t i = 0; i < n; ++i) {
            level = std::clamp(level + direction, 0, heard_.length);
            if (out != nullptr) out[i] *= static_cast<float>(0.5 - 0.5 * std::cos(step * static_cast<double>(level)));
        }
    }
    heard_.level = level;
    if (heard_.fadingOut && level <= 0) {
        // Silent: the new order takes over and fades in.
        TakeHeardOrder();
        heard_.fadingOut = false;
    }
    return n;
}

int32_t KAudioPluginListBase::GetContextSize(void* memory) {
    const int32_t size = LayOutContext<KContainerContext>(memory);
    if (memory != nullptr) static_cast<KContainerContext*>(memory)->orderCode = order_.GetCode();
    return size;
}

void KAudioPluginListBase::BroadcastToModules(intptr_t value) {
    for (int32_t i = 0; i < GetSlotCount(); ++i) GetSlot(i)->Module().BroadcastToModules(value);
}

int32_t KAudioPluginListBase::ProcessModule(void* passThrough, KProcessContext* context, float** inputs,
                                            float** outputs, int32_t count, bool ownBuffers) {
    KContainerContext* record = CurrentRecord(context);
    const int32_t stride = GetChannelStride();
    if (record == nullptr || record->orderCode != order_.GetCode() || record->laidOut != GetSlotCount() ||
        outputs == nullptr || stride < 1 || stride > kMaxContextStride)
        return KProcessContext::kRefused;
    if (count <= 0) return KProcessContext::kRan;
    if (bufferLength_ == 0 || bufferStride_ != stride) {
        // Not set up for this layout: nothing may run, the input passes.
        CopyThrough(inputs, outputs, std::clamp(GetProcessedChannelCount(), 1, stride), count);
        return KProcessContext::kRan;
    }
    // The run's own tables and scratch: another run may be inside the list
    // at the same time.
    std::array<float*, 2 * kMaxContextStride> pieceIn;
    std::array<float*, kMaxContextStride> pieceOut;
    std::array<float*, 2 * kMaxContextStride> a;
    std::array<float*, 2 * kMaxContextStride> b;
    alignas(32) std::array<float, kContextScratch> scratch;
    const int32_t piece = std::min(bufferLength_, kContextScratch / stride);
    const ChainTables tables{pieceIn.data(), pieceOut.data(), a.data(), b.data(), scratch.data(), piece};
    for (int32_t offset = 0; offset < count; offset += piece) {
        const int32_t n = std::min(piece, count - offset);
        const bool ran = RunPiece(
            inputs, outputs, offset, n, tables, WalkOrder(/*heardOrder=*/false), nullptr,
            [](KModuleSlot& slot) { return slot.IsEnabled() && !slot.Module().GetBypass(); },
            [&](int32_t index, KModuleSlot& slot, bool runs, float** in, float** out) {
                if (!runs) return StepResult::Skipped;
                KAudioPlugin& module = slot.Module();
                module.ApplyTransport(Frame().GetTransport());
                // The record's table follows the list order, not the processing order.
                const int32_t result =
                    module.ProcessModuleLocked(passThrough, record->Child(index), in, out, n, ownBuffers);
                return result == KProcessContext::kRefused ? StepResult::Refused : StepResult::Ran;
            });
        if (!ran) return KProcessContext::kRefused;
    }
    return KProcessContext::kRan;
}

#include "plugin/modular/KAudioPluginModular.h"

#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "core/locks/KTryLockHold.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"
#include "plugin/base/frame/KBlockFrameNested.h"
#include "plugin/modular/KColumnBuffers.h"

#include <algorithm>

// The column buffers: two per column and channel, a silent and a scratch one.
bool KColumnBuffers::Resize(int32_t columns, int32_t stride, int32_t length) {
    if (columns == columns_ && stride == stride_ && length == length_) return false;
    columns_ = columns;
    stride_ = stride;
    length_ = length;
    room_ = KUntouchedBlock::Zeroed((ColumnFloats() + 2u * static_cast<std::size_t>(length)) * sizeof(float));
    silence_ = Floats() + ColumnFloats();
    return true;
}

namespace {

// Clears the flag again however the build ends.
class BuildingFlag {
public:
    explicit BuildingFlag(std::atomic<int32_t>& flag) : flag_(flag) {
        int32_t expected = 0;
        held_ = flag_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
    }
    ~BuildingFlag() {
        if (held_) flag_.store(0, std::memory_order_release);
    }
    BuildingFlag(const BuildingFlag&) = delete;
    BuildingFlag& operator=(const BuildingFlag&) = delete;
    bool Held() const { return held_; }

private:
    std::atomic<int32_t>& flag_;
    bool held_ = false;
};

}  // namespace

KAudioPluginModular::KAudioPluginModular(const KPluginConstruction& construction, int32_t columns, int32_t rows)
    : KAudioPluginContainer(construction),
      columnCount_(std::clamp(columns, 1, KModuleRouting::kMaxColumns)),
      rowCount_(std::max(rows, 1)) {
    ResizeGrid();
    // A module's latency change reaches the container's own event, which its
    // owner answers with a latency re-check.
    SetForwardChildLatency(true);
}

void KAudioPluginModular::SetColumnCount(int32_t columns) {
    if (GetSlotCount() > 0) return;
    columnCount_ = std::clamp(columns, 1, KModuleRouting::kMaxColumns);
    ResizeGrid();
}

void KAudioPluginModular::SetRowCount(int32_t rows) {
    if (GetSlotCount() > 0) return;
    rowCount_ = std::max(rows, 1);
    ResizeGrid();
}

void KAudioPluginModular::DefineParameters() {
    KAudioPluginContainer::DefineParameters();
    ResizeGrid();
}

void KAudioPluginModular::ResizeGrid() {
    // New columns start with their output on; new cells are empty.
    ksmall::SetCountFilled(columnOutputEnabled_, columnCount_, uint8_t{1});
    grid_.Resize2D(columnCount_, rowCount_);
}

void KAudioPluginModular::ClearGrid() {
    for (int32_t x = 0; x < grid_.Count(); ++x)
        for (KModularModuleSlot*& cell : grid_.Row(x)) cell = nullptr;
}

KAudioPluginModular::~KAudioPluginModular() {
    // Nothing may point into the modules once they are gone: host rows, the
    // MIDI fan-out, the plan.
    ClearParameters();
    MIDIProcessor().RemoveChildren();
    steps_.Clear();
    ClearGrid();
    DeleteModules();
}

KModularModuleSlot* KAudioPluginModular::PlaceModule(int32_t x, int32_t y, std::unique_ptr<KAudioPlugin> plugin,
                                                     int32_t inputMode, int32_t outputMode, bool rebuild) {
    if (!plugin) return nullptr;
    return PlaceSlot(
        x, y,
        [&] {
            return std::make_unique<KModularModuleSlot>(*this, static_cast<KModularSlotOwner&>(*this),
                                                        std::move(plugin), inputMode, outputMode);
        },
        rebuild);
}

KModularModuleSlot* KAudioPluginModular::PlaceModule(int32_t x, int32_t y, const KModuleType& type, bool rebuild) {
    if (type.factory == nullptr || x < 0 || x >= columnCount_ || y < 0 || y >= rowCount_) return nullptr;
    std::unique_ptr<KAudioPlugin> plugin = type.factory();
    if (!plugin) return nullptr;
    return PlaceSlot(
        x, y,
        [&] {
            return std::make_unique<KModularModuleSlot>(*this, static_cast<KModularSlotOwner&>(*this),
                                                        std::move(plugin), type.inputMode, type.outputMode, &type,
                                                        MakeUniqueChildName(type.displayName));
        },
        rebuild);
}

namespace {

// Raises a plug-in's undo suspension for the life of the scope.
class UndoSuspension {
public:
    explicit UndoSuspension(KAudioPlugin& plugin) : counter_(plugin.UndoSuspendCounter()) {
        counter_.fetch_add(1, std::memory_order_acq_rel);
    }
    ~UndoSuspension() { counter_.fetch_sub(1, std::memory_order_acq_rel); }
    UndoSuspension(const UndoSuspension&) = delete;
    UndoSuspension& operator=(const UndoSuspension&) = delete;

private:
    std::atomic<int32_t>& counter_;
};

}  // namespace

template <class Make>
KModularModuleSlot* KAudioPluginModular::PlaceSlot(int32_t x, int32_t y, Make&& make, bool rebuild) {
    if (x < 0 || x >= columnCount_ || y < 0 || y >= rowCount_) return nullptr;
    KAudioPlugin& top = *GetTopPlugin();
    if (rebuild) top.UndoStoreSettings(false);
    UndoSuspension suspension(top);
    // A placement by the user tells the tree before and after the module set
    // changes. Both events' handlers take the parameter lock, which leads the
    // plug-in locks, so they run outside the locks taken below.
    if (rebuild) Fire(ParametersInvalidated());
    bool replaced = false;
    {
        KLockGuard topProcessing(top.ProcessingLock());
        KLockGuard topState(top.StateLock());
        KLockGuard processing(ProcessingLock());
        KLockGuard state(StateLock());
        KModularModuleSlot*& cell = grid_.Row(x)[y];
        if (KModularModuleSlot* old = cell) {
            // The old plan points at the slot: it goes before the slot does.
            steps_.Clear();
            graph_.Clear();
            cell = nullptr;
            MIDIProcessor().RemoveChildren();  // connected again by the next build
            DetachChild(old->Module());
            RemoveSlot(*old);
            replaced = true;
        }
        // The slot adopts its module (attaching it to this container) under the locks.
        cell = static_cast<KModularModuleSlot*>(&AppendSlot(make()));
    }
    // Outside the plug-in locks: the host table takes its parameter lock
    // before the state lock.
    if (replaced) DropRemovedRows();
    if (rebuild) {
        Fire(ParameterListChanged());
        RebuildGraph();
        top.ResetSleepState();
        if (Options().noteLayer) top.Setup();
    }
    return grid_.Row(x)[y];
}

KModularModuleSlot& KAudioPluginModular::FindModule(const KString& name) const {
    for (int32_t i = 0; i < GetSlotCount(); ++i)
        if (KModuleTypeRegistry::SameName(GetEntry(i)->GetName(), name)) return *GetEntry(i);
    KString message("Module with id ");
    message.Append(name);
    message.Append(KString(" has not been found."));
    throw KException(message, KException::InvalidArgument);
}

void KAudioPluginModular::RebuildGraph() {
    KAudioPlugin& top = *GetTopPlugin();
    const int32_t before = graph_.TotalLatency();
    {
        KLockGuard topProcessing(top.ProcessingLock());
        KLockGuard topState(top.StateLock());
        BuildGraph(true);
    }
    if (graph_.TotalLatency() != before) {
        KPluginEventPayload payload{nullptr, this, 0};
        LatencyChanged().ExecuteImmediately(&payload);
    }
}

bool KAudioPluginModular::PrepareLatencyUpdate() {
    int32_t before = 0;
    {
        const KTryLockHold processing = KTryLockHold::TryExclusive(&ProcessingLock());
        if (!processing.Held()) return false;
        before = graph_.TotalLatency();
        KGuardedVoid("KAudioPluginModular::RefreshLatency", [&] {
            KLockGuard state(StateLock());
            BuildGraphLocked(false);
        });
    }
    if (graph_.TotalLatency() != before) {
        KPluginEventPayload payload{nullptr, this, 0};
        LatencyChanged().ExecuteImmediately(&payload);
    }
    return true;
}

void KAudioPluginModular::DropRemovedRows() {
    // Rows of removed modules would point at freed parameters.
    if (GetHostRowCount() == 0) return;
    ClearParameters();
    UpdateParameterList(false);
}

void KAudioPluginModular::AddHostParameters() {
    KAudioPlugin::AddHostParameters();
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        KString prefix = GetEntry(i)->GetName();
        prefix.Append(KString(" - "));
        GetEntry(i)->AddHostParameters(*this, prefix);
    }
}

void KAudioPluginModular::Uninitialize() {
    KAudioPlugin::Uninitialize();
    ClearModules();
}

void KAudioPluginModular::AddPluginNameMapping(const KString& pluginName, const KString& typeName) {
    Registry().AddStoredChainAlias(pluginName, typeName);
}

KModularModuleSlot* KAudioPluginModular::GetSlot(int32_t x, int32_t y) const {
    if (x < 0 || x >= columnCount_ || y < 0 || y >= rowCount_) return nullptr;
    return grid_.Row(x)[y];
}

void KAudioPluginModular::ClearModules() {
    bool removed = false;
    {
        KLockGuard processing(ProcessingLock());
        KLockGuard state(StateLock());
        removed = GetSlotCount() > 0;
        steps_.Clear();
        delays_.Clear();
        graph_.Clear();
        ClearGrid();
        MIDIProcessor().RemoveChildren();
        for (int32_t i = 0; i < GetSlotCount(); ++i) DetachChild(GetEntry(i)->Module());
        DeleteModules();
        graph_.Build(
            KModuleGraphLayout{columnCount_, rowCount_, GetInputBusCount(), GetInputBusCount(), GetOutputBusCount()},
            {}, {columnOutputEnabled_.Data(), static_cast<std::size_t>(columnOutputEnabled_.Count())});
        AdvanceContextId();
    }
    // After the container's own locks (a loading caller may still hold them).
    if (removed) DropRemovedRows();
}

void KAudioPluginModular::SetColumnOutputEnabled(int32_t column, bool on) {
    if (column < 0 || column >= columnCount_) return;
    columnOutputEnabled_[column] = on ? 1 : 0;
}

bool KAudioPluginModular::GetColumnOutputEnabled(int32_t column) const {
    return column >= 0 && column < columnCount_ && columnOutputEnabled_[column] != 0;
}

int32_t KAudioPluginModular::Channels() const {
    return std::clamp(GetProcessedChannelCount(), 1, std::max(bufferStride_, 1));
}

void KAudioPluginModular::Setup_Locked() {
    KAudioPlugin::Setup_Locked();
    ResizeColumnBuffers();
    // Sends reach the channels without allocating on the audio thread.
    KFeedbackChannel* feedback = EnsureFeedbackChannels();
    for (int32_t i = 0; i < KFeedbackChannel::kCount; ++i) {
        feedback[i].Reserve(bufferLength_, bufferStride_);
        feedback[i].Empty();
    }
    BuildGraphLocked(true);
}

int32_t KAudioPluginModular::BufferLengthWanted() const { return std::max(kMinBufferLength, GetProcessingBlockSize()); }

int32_t KAudioPluginModular::BufferStrideWanted() const {
    return std::max({GetChannelStride(), GetProcessedChannelCount(), 2});
}

void KAudioPluginModular::ResizeColumnBuffers() {
    const int32_t length = BufferLengthWanted();
    const int32_t stride = BufferStrideWanted();
    if (!columns_.Resize(columnCount_, stride, length)) return;
    // The old plan points into the old buffers.
    steps_.Clear();
    delays_.Clear();
    bufferLength_ = length;
    bufferStride_ = stride;
}

void KAudioPluginModular::BuildGraph(bool setup) {
    // Note layers are set up and run as one instrument by the outermost
    // plug-in: its locks guard the build, taken before the container's own
    // (which keep the container's own block paths out as always).
    KAudioPlugin* top = Options().noteLayer ? GetTopPlugin() : nullptr;
    if (top == this) top = nullptr;
    KLockGuard topProcessing = KLockGuard::LockIfPresent(top != nullptr ? &top->ProcessingLock() : nullptr);
    KLockGuard topState = KLockGuard::LockIfPresent(top != nullptr ? &top->StateLock() : nullptr);
    KLockGuard processing(ProcessingLock());
    KLockGuard state(StateLock());
    BuildGraphLocked(setup);
}

void KAudioPluginModular::BuildGraphLocked(bool setup) {
    if (bufferLength_ == 0) return;  // never set up
    BuildingFlag flag(building_);
    if (!flag.Held()) return;

    // Column-major, as the graph build reads the cells.
    std::vector<KModuleGraphCell> cells(static_cast<std::size_t>(columnCount_ * rowCount_));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        KModularModuleSlot* slot = grid_.Row(static_cast<int32_t>(i) / rowCount_)[static_cast<int32_t>(i) % rowCount_];
        if (slot == nullptr) continue;
        KAudioPlugin& child = slot->Module();
        KModuleRouting& routing = slot->Routing();
        if (setup && slot->IsEnabled()) {
            child.SetBusCounts(std::max(routing.GetInputCount(), 0), routing.GetOutputCount());
            SetupChild(child, true);
        }
        slot->SetLatency(slot->IsEnabled() ? child.GetLatencySamples() : 0);
        cells[i] = {&routing, slot->IsEnabled(), slot->GetLatency()};
    }
    const KModuleGraphLayout layout{columnCount_, rowCount_, GetInputBusCount(), GetInputBusCount(),
                                    GetOutputBusCount()};
    graph_.Build(layout, cells, {columnOutputEnabled_.Data(), static_cast<std::size_t>(columnOutputEnabled_.Count())});

    // The container's MIDI reaches the running modules that take it, each
    // through its slot's filter.
    MIDIProcessor().RemoveChildren();
    for (int32_t x = 0; x < grid_.Count(); ++x) {
        for (KModularModuleSlot* slot : grid_.Row(x)) {
            if (slot == nullptr || !slot->IsEnabled() || !slot->TakesMIDI()) continue;
            slot->ConnectMIDI(triggerMemory_);
            MIDIProcessor().AddChild(slot->Module().MIDIProcessor());
        }
    }

    // Fixed pointer tables: column buffers now, host pointers per block.
    steps_.Clear();
    const int32_t stride = bufferStride_;
    for (const KGraphStep& planned : graph_.Steps()) {
        Step& step = steps_.Append();
        step.slot = grid_.Row(planned.column)[planned.row];
        step.module = &step.slot->Module();
        step.hasInputs = !planned.inputs.IsEmpty();
        step.hasOutputs = !planned.outputs.IsEmpty();
        step.delayIndex = planned.delayIndex;
        ksmall::SetCountFilled(step.inputs, planned.inputs.Count() * stride, nullptr);
        ksmall::SetCountFilled(step.outputs, planned.outputs.Count() * stride, nullptr);
        for (int32_t i = 0; i < planned.inputs.Count(); ++i) {
            const KGraphSource& s = planned.inputs[i];
            for (int32_t ch = 0; ch < stride; ++ch)
                step.inputs[static_cast<int32_t>(i) * stride + ch] =
                    s.column >= 0 ? ColumnBuffer(s.column, ch, s.slot) : columns_.Silence();
        }
        for (int32_t k = 0; k < planned.outputs.Count(); ++k) {
            const KGraphTarget& t = planned.outputs[k];
            for (int32_t ch = 0; ch < stride; ++ch)
                step.outputs[static_cast<int32_t>(k) * stride + ch] = ColumnBuffer(t.column, ch, t.slot);
        }
        PlanHostBindings(step, planned);
    }
    LinkKeptPeaks();
    delays_.Clear();
    for (const KGraphDelay& planned : graph_.Delays()) {
        DelayBlock& block = delays_.Append();
        block.channels.Resize2D(columnCount_, stride);
        block.lines.Resize2D(columnCount_, stride);
        for (int32_t c = 0; c < columnCount_; ++c) {
            const int32_t d = planned.delay[static_cast<std::size_t>(c)];
            if (d <= 0) continue;  // an undelayed column needs no lines
            for (int32_t ch = 0; ch < stride; ++ch) {
                block.channels.Row(c)[ch] = ColumnBuffer(c, ch, planned.slot[static_cast<std::size_t>(c)]);
                auto line = std::make_unique<KDelayLine>();
                line->ResetLength(d);
                KVec::Zero(line->samples.data, line->length);
                block.lines.Row(c)[ch] = std::move(line);
            }
        }
    }
    AdvanceContextId();
}

void KAudioPluginModular::LinkKeptPeaks() {
    const KModuleGraph::StepList& planned = graph_.Steps();
    for (int32_t i = 0; i < planned.Count(); ++i) {
        if (planned[static_cast<std::size_t>(i)].inputs.IsEmpty()) continue;
        const KGraphSource& source = planned[static_cast<std::size_t>(i)].inputs[0];
        if (i > 0 && !planned[static_cast<std::size_t>(i - 1)].outputs.IsEmpty()) {
            // Column buffers are apart from each other, from the silence and
            // from every host buffer: only the same column slot is the same.
            const KGraphTarget& before = planned[static_cast<std::size_t>(i - 1)].outputs[0];
            if (source.hostBus >= 0 || before.hostBus >= 0) {
                steps_[i].follows = Step::Follows::ByPointers;
            } else if (source.column >= 0 && source.column == before.column && source.slot == before.slot) {
                steps_[i].follows = Step::Follows::Always;
            }
        }
        if (source.column < 0) continue;
        // The last step before that wrote the column's buffers: only its
        // first output, straight into them, measured them last.
        for (int32_t k = i - 1; k >= 0; --k) {
            const KGraphStep& writer = planned[static_cast<std::size_t>(k)];
            if (writer.delayIndex >= 0) break;  // a delay rewrites columns in place
            const auto writes = [&](const KGraphTarget& t) {
                return t.column == source.column && t.slot == source.slot;
            };
            if (std::none_of(writer.outputs.begin(), writer.outputs.end(), writes)) continue;
            if (k < i - 1 && writes(writer.outputs[0]) && writer.outputs[0].hostBus < 0) {
                steps_[i].peakFrom = k;
                steps_[k].keepsPeak = true;
            }
            break;
        }
    }
}

void KAudioPluginModular::SumOutputColumns(float** outputs, int32_t offset, int32_t count, KColumnBuffers& buffers,
                                           int32_t channels) {
    const int32_t stride = GetChannelStride();
    const std::vector<uint8_t>& clear = graph_.ClearBus();
    for (int32_t b = 0; b < GetOutputBusCount() && b < static_cast<int32_t>(clear.size()); ++b) {
        if (clear[static_cast<std::size_t>(b)] == 0) continue;
        for (int32_t ch = 0; ch < channels && ch < stride; ++ch)
            if (float* out = outputs[b * stride + ch]) KVec::Zero(out + offset, count);
    }
    for (const KGraphOutputCopy& copy : graph_.OutputCopies()) {
        for (int32_t ch = 0; ch < channels && ch < stride; ++ch) {
            float* out = outputs[copy.bus * stride + ch];
            if (out != nullptr)
                KVec::Add(out + offset, buffers.Buffer(copy.column, ch, copy.slot), out + offset, count);
        }
    }
}

// In line: every step that touches a host buffer runs it in every piece.
[[gnu::always_inline]] inline void KAudioPluginModular::AimHostBindings(Step& step, const PieceFrame& piece) {
    // The tables and the piece's values are taken once: the entries the
    // loops store are pointers, which the compiler could not tell apart from
    // the step's own.
    const Step::HostBinding* const bindings = step.hostBindings.data();
    const int32_t inputs = step.hostInputCount;
    const int32_t all = step.hostBindingCount;
    const int32_t offset = piece.offset;
    if (inputs > 0) {
        float** const entries = step.inputs.Data();
        float* const silence = columns_.Silence();
        float* const* const host = piece.inputs;
        for (int32_t b = 0; b < inputs; ++b) {
            float* const in = host != nullptr ? host[bindings[b].host] : nullptr;
            entries[bindings[b].entry] = in != nullptr ? in + offset : silence;
        }
    }
    if (all > inputs) {
        float** const entries = step.outputs.Data();
        float* const scratch = columns_.Scratch();
        float* const* const host = piece.outputs;
        for (int32_t b = inputs; b < all; ++b) {
            const int32_t h = bindings[b].host;
            float* const out = h >= 0 ? host[h] : nullptr;
            entries[bindings[b].entry] = out != nullptr ? out + offset : scratch;
        }
    }
}

void KAudioPluginModular::ProcessStep(Step& step, int32_t index, const PieceFrame& piece, const CarriedPeak& before,
                                      CarriedPeak& after) {
    KAudioPlugin& child = *step.module;
    KModularModuleSlot& slot = *step.slot;
    const int32_t count = piece.count;
    const int32_t channels = piece.channels;
    const bool bypassed = child.GetBypass();
    if (!(bypassed && slot.SkipsWhileBypassed())) {
        if (step.hostBindingCount == 0) {
            // No host buffer to aim at, whatever the layout.
        } else if (step.boundLayout == piece.hostLayout) {
            AimHostBindings(step, piece);
        } else {
            BindHostBuffers(step, graph_.Steps()[static_cast<std::size_t>(index)], piece.inputs, piece.outputs,
                            piece.offset);
        }
        float** in = step.hasInputs ? step.inputs.Data() : nullptr;
        float** out = step.outputs.Data();
        // A module that throws costs only its own step.
        KOfferedInputLevel& offer = child.OfferedInputLevel();
        const bool completed = KGuardedVoid("KAudioPluginModular::Processor::Process plugin", [&] {
            // The slot's meters are asked once whether they feed.
            const uint8_t feeding = slot.FeedingPairs();
            if (!bypassed)
                slot.FeedChainedInput(feeding, in, count, channels, [&]() -> const KModuleSlot::Level* {
                    if (before.buffers != nullptr &&
                        (step.follows == Step::Follows::Always ||
                         (step.follows == Step::Follows::ByPointers && before.Holds(in, channels))))
                        return &before.level;
                    if (step.peakFrom < 0) return nullptr;
                    const Step& from = steps_[step.peakFrom];
                    return from.peakPiece == piece_ ? &from.peak : nullptr;
                });
            // A module that meters its input (a list) takes the peak measured
            // already when its input is where it was measured.
            if (offer.wanted && before.buffers != nullptr)
                offer.Offer(before.buffers, channels, count, before.level.peak, before.level.decibels,
                            before.level.known, before.level.fed, before.level.fedCount);
            // This plug-in's own block clamps its outputs after the steps;
            // a send takes the samples as the module left them.
            child.Frame().LeaveOutputClampToParent(
                (bypassed || !step.hasOutputs || !KModuleSlot::OutputClampRead(feeding)) &&
                slot.GetFeedbackChannel() < 0);
            if (piece.childrenInRun) {
                child.Frame().ProcessNestedInRunInLine(child, in, out, count);
            } else {
                child.Frame().ProcessNested(child, in, out, count, Frame().GetTransport());
            }
            const bool muted = slot.IsMuted();
            if (muted) {
                for (float* o : step.outputs) KVec::Zero(o, count);
                step.unclampedPiece = piece_;
            }
            if (!bypassed && step.hasOutputs &&
                slot.FeedChainedOutput(feeding, out, count, channels, muted, after.level)) {
                after.buffers = out;
                if (step.keepsPeak) {
                    step.peak = after.level;
                    step.peakPiece = piece_;
                }
            }
            // Most modules send nothing: the call is left out for them.
            if (step.hasOutputs && slot.GetFeedbackChannel() >= 0) SendFeedback(slot, out, count, channels);
        });
        if (!completed) step.unclampedPiece = piece_;
        // Whatever ended the block: the offer holds for this one only.
        offer.Withdraw();
    } else {
        step.unclampedPiece = piece_;
    }
    if (step.delayIndex >= 0) {
        after.buffers = nullptr;
        RunDelay(static_cast<std::size_t>(step.delayIndex), piece.inputs, piece.offset, count);
    }
}

// In line: the block runs it for each piece.
[[gnu::always_inline]] inline void KAudioPluginModular::ProcessPiece(float** inputs, float** outputs, int32_t offset,
                                                                     int32_t count) {
    if (GetSlotCount() == 0) {
        CopyBuses(inputs, outputs, offset, count, false);
        NoteOutputsClampedBy(nullptr);
        return;
    }
    if (graph_.PassInput()) CopyBuses(inputs, outputs, offset, count, true);
    const int32_t hostStride = GetChannelStride();
    const int32_t channels = Channels();
    const PieceFrame piece{inputs,
                           outputs,
                           offset,
                           count,
                           hostStride,
                           channels,
                           HostLayout(hostStride, channels),
                           Frame().ChildrenRunInBlock()};
    // The last measured output peak and where it was measured: a chained
    // module reading those same buffers has that peak as its input. Two
    // records take turns, so that no step copies one.
    CarriedPeak* before = &carried_[0];
    CarriedPeak* after = &carried_[1];
    before->buffers = nullptr;
    ++piece_;
    for (int32_t i = 0; i < steps_.Count(); ++i) {
        after->buffers = nullptr;
        ProcessStep(steps_[i], i, piece, *before, *after);
        std::swap(before, after);
    }
    if (graph_.WorksOnOutputsAfterSteps()) {
        SumOutputColumns(outputs, offset, count, columns_, piece.channels);
        NoteOutputsClampedBy(nullptr);
        return;
    }
    // The last step's block clamp, when nothing wrote its outputs after it,
    // is what a clamp of this plug-in's outputs would find, if those are its
    // outputs over this count (the frame compares the buffers and the count).
    const Step* last = steps_.Count() > 0 ? &steps_[steps_.Count() - 1] : nullptr;
    const bool kept = last != nullptr && last->unclampedPiece != piece_ && last->delayIndex < 0;
    NoteOutputsClampedBy(kept ? &last->module->Frame().LastOutputPeaks() : nullptr);
}

void KAudioPluginModular::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
    if (bufferLength_ == 0 || outputs == nullptr) return;
    for (int32_t offset = 0; offset < count; offset += bufferLength_)
        ProcessPiece(inputs, outputs, offset, std::min(bufferLength_, count - offset));
}

void KAudioPluginModular::PlanHostBindings(Step& step, const KGraphStep& planned) {
    // As BindHostBuffers walks them, for the stride and channels of now.
    const int32_t hostStride = GetChannelStride();
    const int32_t channels = Channels();
    const int32_t stride = bufferStride_;
    int32_t n = 0;
    const auto add = [&](int32_t entry, int32_t host) {
        if (n < static_cast<int32_t>(step.hostBindings.size()))
            step.hostBindings[static_cast<std::size_t>(n)] = Step::HostBinding{entry, host};
        ++n;
    };
    for (int32_t i = 0; i < planned.inputs.Count(); ++i) {
        const int32_t bus = planned.inputs[i].hostBus;
        if (bus < 0) continue;
        for (int32_t ch = 0; ch < stride; ++ch) add(i * stride + ch, bus * hostStride + (ch < channels ? ch : 0));
    }
    step.hostInputCount = n;
    for (int32_t k = 0; k < planned.outputs.Count(); ++k) {
        const int32_t bus = planned.outputs[k].hostBus;
        if (bus < 0) continue;
        for (int32_t ch = 0; ch < stride; ++ch) add(k * stride + ch, ch < channels ? bus * hostStride + ch : -1);
    }
    step.hostBindingCount = n;
    // More entries than the plan holds: every block works them out.
    const bool fits = n <= static_cast<int32_t>(step.hostBindings.size());
    step.boundLayout = fits ? HostLayout(hostStride, channels) : -1;
}

void KAudioPluginModular::BindHostBuffers(Step& step, const KGraphStep& planned, float** inputs, float** outputs,
                                          int32_t offset) {
    const int32_t hostStride = GetChannelStride();
    const int32_t channels = Channels();
    const std::size_t stride = static_cast<std::size_t>(bufferStride_);
    for (int32_t i = 0; i < planned.inputs.Count(); ++i) {
        const int32_t bus = planned.inputs[i].hostBus;
        if (bus < 0) continue;
        for (std::size_t ch = 0; ch < stride; ++ch) {
            // Channels the host does not carry repeat the first one.
            const int32_t from = static_cast<int32_t>(ch) < channels ? static_cast<int32_t>(ch) : 0;
            const float* in = inputs != nullptr ? inputs[bus * hostStride + from] : nullptr;
            step.inputs[static_cast<int32_t>(i * stride + ch)] =
                in != nullptr ? const_cast<float*>(in) + offset : columns_.Silence();
        }
    }
    for (int32_t k = 0; k < planned.outputs.Count(); ++k) {
        const int32_t bus = planned.outputs[k].hostBus;
        if (bus < 0) continue;
        for (std::size_t ch = 0; ch < stride; ++ch) {
            float* out =
                static_cast<int32_t>(ch) < channels ? outputs[bus * hostStride + static_cast<int32_t>(ch)] : nullptr;
            step.outputs[static_cast<int32_t>(k * stride + ch)] = out != nullptr ? out + offset : columns_.Scratch();
        }
    }
}

void KAudioPluginModular::SendFeedback(KModularModuleSlot& slot, float* const* outputs, int32_t count,
                                       int32_t channels) {
    const int32_t f = slot.GetFeedbackChannel();
    KFeedbackChannel* all = GetFeedbackChannels();
    if (f < 0 || all == nullptr) return;
    KFeedbackChannel& target = all[f];
    const bool overwrite = target.Prepare(count, channels);
    const float gain = static_cast<float>(slot.GetFeedbackGain());
    for (int32_t ch = 0; ch < channels; ++ch) {
        if (overwrite) {
            SimdKernels::Scale(target.Channel(ch), outputs[ch], count, gain);
        } else {
            SimdKernels::MultiplyAddConstant(target.Channel(ch), outputs[ch], count, gain);
        }
    }
}

void KAudioPluginModular::RunDelay(std::size_t index, float** inputs, int32_t offset, int32_t count) {
    const KGraphDelay& planned = graph_.Delays()[index];
    DelayBlock& block = delays_[static_cast<int32_t>(index)];
    const int32_t hostStride = GetChannelStride();
    const int32_t channels = Channels();
    for (int32_t c = 0; c < columnCount_; ++c) {
        const std::size_t col = static_cast<std::size_t>(c);
        if (planned.delay[col] <= 0) continue;
        const int32_t bus = planned.hostBus[col];
        for (int32_t ch = 0; ch < channels; ++ch) {
            float* buffer = block.channels.Row(c)[ch];
            if (bus >= 0) {
                const float* in = inputs != nullptr ? inputs[bus * hostStride + ch] : nullptr;
                if (in != nullptr) {
                    KVec::Move(in + offset, buffer, count);
                } else {
                    KVec::Zero(buffer, count);
                }
            }
            block.lines.Row(c)[ch]->ProcessInPlace(buffer, count);
        }
    }
}

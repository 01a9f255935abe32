// The modular container on the process-context path: its record, the run
// of a block through the graph with the caller's record and the note test
// that decides which modules take part.
#include "core/errors/KGuard.h"
#include "platform/vector/KVec.h"
#include "plugin/modular/KAudioPluginModular.h"
#include "plugin/modular/KModularContext.h"

#include <algorithm>
#include <array>

int32_t KAudioPluginModular::GetContextSize(void* memory) { return LayOutContext<KModularContext>(memory); }

bool KAudioPluginModular::MayRun(int32_t i, const KContextNote* note, KProcessContext*) {
    if (i < 0 || i >= steps_.Count()) return false;
    KModularModuleSlot& slot = *steps_[i].slot;
    if (slot.Module().GetBypass()) return false;
    return note == nullptr ||
           slot.AcceptsNote(note->note, note->channel, note->velocity, MIDIProcessor().SustainDown());
}

void KAudioPluginModular::BroadcastToModules(intptr_t value) {
    for (Step& step : steps_) step.slot->Module().BroadcastToModules(value);
}

void KAudioPluginModular::CopyBuses(float** inputs, float** outputs, int32_t offset, int32_t count, bool onlyFirst) {
    const int32_t stride = GetChannelStride();
    const int32_t channels = Channels();
    const int32_t pairs = inputs != nullptr ? std::min(GetInputBusCount(), GetOutputBusCount()) : 0;
    const int32_t buses = onlyFirst ? std::min(GetOutputBusCount(), 1) : GetOutputBusCount();
    for (int32_t b = 0; b < buses; ++b) {
        for (int32_t ch = 0; ch < channels && ch < stride; ++ch) {
            float* out = outputs[b * stride + ch];
            if (out == nullptr) continue;
            const float* in = b < pairs ? inputs[b * stride + ch] : nullptr;
            if (in != nullptr) {
                KVec::Move(in + offset, out + offset, count);
            } else {
                KVec::Zero(out + offset, count);
            }
        }
    }
}

int32_t KAudioPluginModular::ProcessModule(void* passThrough, KProcessContext* context, float** inputs, float** outputs,
                                           int32_t count, bool ownBuffers) {
    KContainerContext* current = CurrentRecord(context);
    if (current == nullptr || outputs == nullptr || bufferLength_ == 0 || current->laidOut != steps_.Count())
        return KProcessContext::kRefused;
    auto* record = static_cast<KModularContext*>(current);
    KColumnBuffers* buffers = &columns_;
    if (ownBuffers) {
        if (!record->columnBuffers) record->columnBuffers = std::make_unique<KColumnBuffers>();
        record->columnBuffers->Resize(columnCount_, bufferStride_, bufferLength_);
        buffers = record->columnBuffers.get();
    }
    if (steps_.IsEmpty()) {
        CopyBuses(inputs, outputs, 0, count, false);
        return KProcessContext::kRan;
    }
    for (int32_t offset = 0; offset < count; offset += bufferLength_) {
        const int32_t n = std::min(bufferLength_, count - offset);
        if (graph_.PassInput()) CopyBuses(inputs, outputs, offset, n, true);
        for (int32_t i = 0; i < steps_.Count(); ++i) {
            if (ProcessContextStep(static_cast<std::size_t>(i), passThrough, record->Child(static_cast<int32_t>(i)),
                                   inputs, outputs, offset, n, *buffers, ownBuffers) == KProcessContext::kRefused)
                return KProcessContext::kRefused;
        }
        SumOutputColumns(outputs, offset, n, *buffers, Channels());
    }
    return KProcessContext::kRan;
}

int32_t KAudioPluginModular::ProcessContextStep(std::size_t index, void* passThrough, KProcessContext* context,
                                                float** inputs, float** outputs, int32_t offset, int32_t count,
                                                KColumnBuffers& buffers, bool own) {
    return KGuarded("KAudioPluginModular::Processor::Process plugin", KProcessContext::kRefused, [&] {
        const Step& step = steps_[static_cast<int32_t>(index)];
        const KGraphStep& planned = graph_.Steps()[index];
        KModularModuleSlot& slot = *step.slot;
        KAudioPlugin& child = slot.Module();
        const bool bypassed = child.GetBypass();
        if (bypassed && slot.SkipsWhileBypassed()) return KProcessContext::kSkipped;
        const std::size_t stride = static_cast<std::size_t>(bufferStride_);
        const std::size_t inCount = static_cast<std::size_t>(planned.inputs.Count()) * stride;
        const std::size_t outCount = static_cast<std::size_t>(planned.outputs.Count()) * stride;
        if (inCount > kMaxContextPointers || outCount > kMaxContextPointers) return KProcessContext::kRefused;
        // The run's own pointer tables: the processor stays untouched, so
        // several runs can follow the same graph at once.
        std::array<float*, kMaxContextPointers> in;
        std::array<float*, kMaxContextPointers> out;
        const int32_t hostStride = GetChannelStride();
        const int32_t channels = Channels();
        for (int32_t i = 0; i < planned.inputs.Count(); ++i) {
            const KGraphSource& s = planned.inputs[i];
            for (std::size_t ch = 0; ch < stride; ++ch) {
                float*& p = in[i * stride + ch];
                if (s.hostBus >= 0) {
                    const int32_t from = static_cast<int32_t>(ch) < channels ? static_cast<int32_t>(ch) : 0;
                    float* host = inputs != nullptr ? inputs[s.hostBus * hostStride + from] : nullptr;
                    p = host != nullptr ? host + offset : buffers.Silence();
                } else if (own) {
                    p = s.column >= 0 ? buffers.Buffer(s.column, static_cast<int32_t>(ch), s.slot) : buffers.Silence();
                } else {
                    p = step.inputs[static_cast<int32_t>(i * stride + ch)];
                }
                if (channels == 1 && ch == 1) p = in[i * stride];
            }
        }
        for (int32_t k = 0; k < planned.outputs.Count(); ++k) {
            const KGraphTarget& t = planned.outputs[k];
            for (std::size_t ch = 0; ch < stride; ++ch) {
                float*& p = out[k * stride + ch];
                if (t.hostBus >= 0) {
                    float* host = static_cast<int32_t>(ch) < channels
                                      ? outputs[t.hostBus * hostStride + static_cast<int32_t>(ch)]
                                      : nullptr;
                    p = host != nullptr ? host + offset : buffers.Scratch();
                } else if (own) {
                    p = buffers.Buffer(t.column, static_cast<int32_t>(ch), t.slot);
                } else {
                    p = step.outputs[static_cast<int32_t>(k * stride + ch)];
                }
                if (channels == 1 && ch == 1) p = out[k * stride];
            }
        }
        const auto clearOutputs = [&] {
            for (int32_t k = 0; k < planned.outputs.Count(); ++k)
                for (int32_t ch = 0; ch < channels; ++ch)
                    KVec::Zero(out[k * stride + static_cast<std::size_t>(ch)], count);
        };
        if (context->active && !bypassed) {
            child.ApplyTransport(Frame().GetTransport());
            const int32_t result = child.ProcessModuleLocked(
                passThrough, context, planned.inputs.IsEmpty() ? nullptr : in.data(), out.data(), count, own);
            if (slot.IsMuted()) clearOutputs();
            return result;
        }
        if (!planned.inputs.IsEmpty() && !slot.IsMuted()) {
            for (int32_t k = 0; k < planned.outputs.Count(); ++k) {
                for (int32_t ch = 0; ch < channels; ++ch) {
                    float* to = out[k * stride + static_cast<std::size_t>(ch)];
                    if (k < planned.inputs.Count()) {
                        KVec::Move(in[k * stride + static_cast<std::size_t>(ch)], to, count);
                    } else {
                        KVec::Zero(to, count);
                    }
                }
            }
        } else {
            clearOutputs();
        }
        return KProcessContext::kRan;
    });
}

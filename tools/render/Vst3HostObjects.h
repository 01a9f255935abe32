#pragma once
// The objects a VST 3 host hands to a plug-in: the host context, the
// component handler, byte streams for state, the per-block parameter changes
// and event lists, and the messages and attribute lists a component and its
// controller exchange. All are reference counted and deleted on the last
// release; those used while processing have fixed storage made at set-up.
#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3Connection.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3HostApplication.h"
#include "platform/vst3/Vst3ParameterChanges.h"
#include "platform/vst3/Vst3Ptr.h"
#include "platform/vst3/Vst3Stream.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace render {

// Reference counting shared by the host objects; Interfaces... are the
// interfaces the object offers (each one derived from FUnknown).
template <typename... Interfaces>
class HostObject : public Interfaces... {
public:
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override {
        const uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~HostObject() = default;
    // Stores `object` with one more reference when iid is one of `Offered`.
    template <typename Offered>
    bool Offer(const char* iid, Offered* object, void** obj) {
        if (!Offered::iid.Equals(iid)) return false;
        addRef();
        *obj = object;
        return true;
    }

private:
    std::atomic<uint32_t> refs_{1};
};

// Identifiers plug-ins asked our host objects for and did not get, in hex
// (for diagnostics: it shows which host interfaces a plug-in looks for).
std::vector<std::string> UnansweredInterfaceRequests();
void NoteUnansweredRequest(const char* iid);

class HostApplication final : public HostObject<vst3::IHostApplication> {
public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::tresult getName(vst3::String128 name) override;
    vst3::tresult createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;
};

class ComponentHandler final : public HostObject<vst3::IComponentHandler> {
public:
    struct Edit {
        vst3::ParamID id;
        double value;
        bool bracketed;
    };
    static constexpr std::size_t kProcessorQueueCapacity = 4096;

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    // The open edits, so each value knows whether it came inside one.
    vst3::tresult beginEdit(vst3::ParamID id) override;
    // The editor's edits: kept for the host's own view of its parameters and
    // queued for the processor's next block, as a host sends them on.
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult endEdit(vst3::ParamID id) override;
    vst3::tresult restartComponent(int32_t flags) override {
        restartFlags_ |= flags;
        if ((flags & vst3::kLatencyChanged) != 0) {
            latencyNotices_.fetch_add(1, std::memory_order_relaxed);
            if (insideProcess_.load(std::memory_order_relaxed))
                latencyNoticesInProcess_.fetch_add(1, std::memory_order_relaxed);
        }
        if ((flags & vst3::kParamValuesChanged) != 0) valueNotices_.fetch_add(1, std::memory_order_relaxed);
        return vst3::kResultOk;
    }
    int32_t RestartFlags() const { return restartFlags_; }
    int32_t LatencyNotices() const { return latencyNotices_.load(std::memory_order_relaxed); }
    // The host's process call runs (restartComponent belongs to its UI thread).
    void SetInsideProcess(bool inside) { insideProcess_.store(inside, std::memory_order_relaxed); }
    int32_t LatencyNoticesInProcess() const { return latencyNoticesInProcess_.load(std::memory_order_relaxed); }
    int32_t ValueChangeNotices() const { return valueNotices_.load(std::memory_order_relaxed); }
    // The edits since the last call (GUI thread).
    std::vector<Edit> TakeEdits();
    // Audio thread: the queued edits for this block, or none when the GUI
    // thread holds the queue (they come with a later block). Valid until the
    // next call; never allocates.
    const std::vector<Edit>& TakeForProcessor();

private:
    std::atomic<int32_t> restartFlags_{0};
    std::atomic<int32_t> latencyNotices_{0};
    std::atomic<int32_t> latencyNoticesInProcess_{0};
    std::atomic<bool> insideProcess_{false};
    std::atomic<int32_t> valueNotices_{0};
    std::mutex lock_;
    std::vector<Edit> edits_;
    std::vector<vst3::ParamID> open_;
    std::vector<Edit> forProcessor_;
    std::vector<Edit> taken_;
};

class MemoryStream final : public HostObject<vst3::IBStream, vst3::ISizeableStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    vst3::tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    vst3::tresult seek(int64_t pos, int32_t mode, int64_t* result) override;
    vst3::tresult tell(int64_t* pos) override;
    vst3::tresult getStreamSize(int64_t& size) override;
    vst3::tresult setStreamSize(int64_t size) override;

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    std::size_t position_ = 0;
};

// One parameter's points in a block; owned by its ParameterChangeList.
class ParamValueQueue final : public vst3::IParamValueQueue {
public:
    static constexpr int32_t kMaxPoints = 64;

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }  // lives as long as its list
    uint32_t release() override { return 1; }
    vst3::ParamID getParameterId() override { return id_; }
    int32_t getPointCount() override { return count_; }
    vst3::tresult getPoint(int32_t index, int32_t& sampleOffset, vst3::ParamValue& value) override;
    vst3::tresult addPoint(int32_t sampleOffset, vst3::ParamValue value, int32_t& index) override;

    void Reset(vst3::ParamID id) {
        id_ = id;
        count_ = 0;
    }
    // The room for the points, kMaxPoints of each, kept by the list.
    void Attach(int32_t* offsets, double* values) {
        offsets_ = offsets;
        values_ = values;
    }

private:
    vst3::ParamID id_ = 0;
    int32_t count_ = 0;
    // Only the first count_ points are read, each written by addPoint first.
    int32_t* offsets_ = nullptr;
    double* values_ = nullptr;
};

class ParameterChangeList final : public HostObject<vst3::IParameterChanges> {
public:
    static constexpr int32_t kMaxQueues = 128;

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    int32_t getParameterCount() override { return count_; }
    vst3::IParamValueQueue* getParameterData(int32_t index) override;
    vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, int32_t& index) override;

    ParameterChangeList() {
        for (int32_t i = 0; i < kMaxQueues; ++i) queues_[i].Attach(offsets_[i], values_[i]);
    }

    void Clear() { count_ = 0; }

private:
    // The queues' own fields together, their points apart and left
    // unwritten until a block adds them: a list's pages of points (about
    // 100 KB) are then resident only as far as the queues in use reach, as
    // a host that keeps its lists lean would have it. The memory per
    // instance the benchmarks measure through this host is the plug-in's,
    // not ours.
    ParamValueQueue queues_[kMaxQueues];
    int32_t count_ = 0;
    int32_t offsets_[kMaxQueues][ParamValueQueue::kMaxPoints];
    double values_[kMaxQueues][ParamValueQueue::kMaxPoints];
};

class EventList final : public HostObject<vst3::IEventList> {
public:
    static constexpr int32_t kMaxEvents = 1024;

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    int32_t getEventCount() override { return count_; }
    vst3::tresult getEvent(int32_t index, vst3::Event& e) override;
    vst3::tresult addEvent(vst3::Event& e) override;

    void Clear() { count_ = 0; }

private:
    // Only the first count_ events are read, each written by addEvent.
    vst3::Event events_[kMaxEvents];
    int32_t count_ = 0;
};

class HostAttributeList final : public HostObject<vst3::IAttributeList> {
public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::tresult setInt(vst3::AttrID id, int64_t value) override;
    vst3::tresult getInt(vst3::AttrID id, int64_t& value) override;
    vst3::tresult setFloat(vst3::AttrID id, double value) override;
    vst3::tresult getFloat(vst3::AttrID id, double& value) override;
    vst3::tresult setString(vst3::AttrID id, const vst3::TChar* string) override;
    vst3::tresult getString(vst3::AttrID id, vst3::TChar* string, uint32_t sizeInBytes) override;
    vst3::tresult setBinary(vst3::AttrID id, const void* data, uint32_t sizeInBytes) override;
    vst3::tresult getBinary(vst3::AttrID id, const void*& data, uint32_t& sizeInBytes) override;

private:
    std::map<std::string, int64_t> ints_;
    std::map<std::string, double> floats_;
    std::map<std::string, std::u16string> strings_;
    std::map<std::string, std::vector<uint8_t>> binaries_;
};

class HostMessage final : public HostObject<vst3::IMessage> {
public:
    HostMessage();
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::FIDString getMessageID() override { return id_.c_str(); }
    void setMessageID(vst3::FIDString id) override { id_ = id != nullptr ? id : ""; }
    vst3::IAttributeList* getAttributes() override { return attributes_.Get(); }

private:
    std::string id_;
    vst3::Vst3Ptr<HostAttributeList> attributes_;
};

}  // namespace render

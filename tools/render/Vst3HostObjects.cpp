#include "Vst3HostObjects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace render {
namespace {

std::mutex gUnansweredMutex;
std::vector<std::string> gUnanswered;

std::string Hex(const char* iid) {
    std::string s;
    char b[4];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(iid[i]));
        s += b;
    }
    return s;
}

// The FUnknown answer of an object whose first interface is First.
template <typename First, typename Object>
bool OfferUnknown(const char* iid, Object* self, void** obj) {
    if (!vst3::FUnknown::iid.Equals(iid)) return false;
    First* first = self;
    first->addRef();
    *obj = static_cast<vst3::FUnknown*>(first);
    return true;
}

vst3::tresult Refuse(const char* iid, void** obj) {
    *obj = nullptr;
    NoteUnansweredRequest(iid);
    return vst3::kNoInterface;
}

}  // namespace

void NoteUnansweredRequest(const char* iid) {
    if (iid == nullptr) return;
    std::lock_guard<std::mutex> lock(gUnansweredMutex);
    const std::string hex = Hex(iid);
    if (std::find(gUnanswered.begin(), gUnanswered.end(), hex) == gUnanswered.end()) gUnanswered.push_back(hex);
}

std::vector<std::string> UnansweredInterfaceRequests() {
    std::lock_guard<std::mutex> lock(gUnansweredMutex);
    return gUnanswered;
}

// ---- HostApplication

vst3::tresult HostApplication::queryInterface(const vst3::TUID iid, void** obj) {
    if (obj == nullptr) return vst3::kInvalidArgument;
    if (OfferUnknown<vst3::IHostApplication>(iid, this, obj) || Offer<vst3::IHostApplication>(iid, this, obj))
        return vst3::kResultOk;
    return Refuse(iid, obj);
}

vst3::tresult HostApplication::getName(vst3::String128 name) {
    if (name == nullptr) return vst3::kInvalidArgument;
    const char16_t text[] = u"vexholt-render";
    std::memcpy(name, text, sizeof text);
    return vst3::kResultOk;
}

vst3::tresult HostApplication::createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) {
    if (obj == nullptr || cid == nullptr || iid == nullptr) return vst3::kInvalidArgument;
    *obj = nullptr;
    vst3::FUnknown* made = nullptr;
    if (vst3::IMessage::iid.Equals(cid))
        made = static_cast<vst3::IMessage*>(new HostMessage());
    else if (vst3::IAttributeList::iid.Equals(cid))
        made = static_cast<vst3::IAttributeList*>(new HostAttributeList());
    if (made == nullptr) {
        NoteUnansweredRequest(cid);
        return vst3::kNoInterface;
    }
    const vst3::tresult r = made->queryInterface(iid, obj);
    made->release();
    return r;
}

// ---- ComponentHandler

vst3::tresult ComponentHandler::queryInterface(const vst3::TUID iid, void** obj) {
    if (obj == nullptr) return vst3::kInvalidArgument;
    if (OfferUnknown<vst3::IComponentHandler>(iid, this, obj) || Offer<vst3::IComponentHandler>(iid, this, obj))
        return vst3::kResultOk;
    return Refuse(iid, obj);
}

vst3::tresult ComponentHandler::beginEdit(vst3::ParamID id) {
    std::lock_guard<std::mutex> hold(lock_);
    open_.push_back(id);
    return vst3::kResultOk;
}

vst3::tresult ComponentHandler::endEdit(vst3::ParamID id) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto it = std::find(open_.begin(), open_.end(), id);
    if (it != open_.end()) open_.erase(it);
    return vst3::kResultOk;
}

vst3::tresult ComponentHandler::performEdit(vst3::ParamID id, vst3::ParamValue value) {
    std::lock_guard<std::mutex> hold(lock_);
    const bool bracketed = std::find(open_.begin(), open_.end(), id) != open_.end();
    edits_.push_back({id, value, bracketed});
    if (forProcessor_.size() < kProcessorQueueCapacity) forProcessor_.push_back({id, value, bracketed});
    return vst3::kResultOk;
}

std::vector<ComponentHandler::Edit> ComponentHandler::TakeEdits() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<Edit> out;
    out.swap(edits_);
    return out;
}

const std::vector<ComponentHandler::Edit>& ComponentHandler::TakeForProcessor() {
    taken_.clear();
    std::unique_lock<std::mutex> hold(lock_, std::try_to_lock);
    if (hold.owns_lock() && !forProcessor_.empty()) {
        // Swapped, not copied: the audio thread never allocates, and the
        // queues grow only with the edits the GUI thread queues (no room
        // reserved up front for every instance).
        taken_.swap(forProcessor_);
    }
    return taken_;
}

// ---- MemoryStream

vst3::tresult MemoryStream::queryInterface(const vst3::TUID iid, void** obj) {
    if (obj == nullptr) return vst3::kInvalidArgument;
    if (OfferUnknown<vst3::IBStream>(iid, this, obj) || Offer<vst3::IBStream>(iid, this, obj) ||
        Offer<vst3::ISizeableStream>(iid, this, obj))
        return vst3::kResultOk;
    return Refuse(iid, obj);
}

vst3::tresult MemoryStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
    if (numBytesRead != nullptr) *numBytesRead = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return vst3::kInvalidArgument;
    const std::size_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const std::size_t n = std::min(left, static_cast<std::size_t>(numBytes));
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<int32_t>(n);
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
    if (numBytesWritten != nullptr) *numBytesWritten = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return vst3::kInvalidArgument;
    const std::size_t n = static_cast<std::size_t>(numBytes);
    if (position_ + n > bytes_.size()) bytes_.resize(position_ + n);
    if (n > 0) std::memcpy(bytes_.data() + position_, buffer, n);
    position_ += n;
    if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::seek(int64_t pos, int32_t mode, int64_t* result) {
    int64_t base = 0;
    switch (mode) {
    case vst3::kIBSeekSet: base = 0; break;
    case vst3::kIBSeekCur: base = static_cast<int64_t>(position_); break;
    case vst3::kIBSeekEnd: base = static_cast<int64_t>(bytes_.size()); break;
    default: return vst3::kInvalidArgument;
    }
    const int64_t target = base + pos;
    if (target < 0) return vst3::kInvalidArgument;
    position_ = static_cast<std::size_t>(target);
    if (result != nullptr) *result = target;
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::tell(int64_t* pos) {
    if (pos == nullptr) return vst3::kInvalidArgument;
    *pos = static_cast<int64_t>(position_);
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::getStreamSize(int64_t& size) {
    size = static_cast<int64_t>(bytes_.size());
    return vst3::kResultOk;
}

vst3::tresult MemoryStream::setStreamSize(int64_t size) {
    if (size < 0) return vst3::kInvalidArgument;
    bytes_.resize(static_cast<std::size_t>(size));
    return vst3::kResultOk;
}

// ---- ParamValueQueue, ParameterChangeList

vst3::tresult ParamValueQueue::queryInterface(const vst3::TUID iid, void** obj) {
    if (obj == nullptr) return vst3::kInvalidArgument;
    if (vst3::FUnknown::iid.Equals(iid) || vst3::IParamValueQueue::iid.Equals(iid)) {
        *obj = this;
        return vst3::kResultOk;
    }
    return Refuse(iid, obj);
}

vst3::tresult ParamValueQueue::getPoint(int32_t index, int32_t& sampleOffset, vst3::ParamValue& value) {
    if (index < 0 || index >= count_) return vst3::kInvalidArgument;
    sampleOffset = offsets_[index];
    value = values_[index];
    return vst3::kResultOk;
}

vst3::tresult ParamValueQueue::addPoint(int32_t sampleOffset, vst3::ParamValue value, int32_t& index) {
    // Points stay ordered by offset; a point at an existing offset replaces it.
    for (int32_t i = 0; i < count_; ++i) {
        if (offsets_[i] == sampleOffset) {
            values_[i] = value;
            index = i;
            return vst3::kResultOk;
        }
    }
    if (count_ >= kMaxPoints) return vst3::kOutOfMemory;
    int32_t at = count_;
    while (at > 0 && offsets_[at - 1] > sampleOffset) {
        offsets_[at] = offsets_[at - 1];
        values_[at] = values_[at - 1];
        --at;
    }
    offsets_[at] = sampleOffset;
    values_[at] = value;
    ++count_;
    index = at;
    return vst3::kResultOk;
}

vst3::tresult ParameterChangeList::queryInterface(const vst3::TUID iid, void** obj) {
    if (obj == nullptr) return vst3::kInvalidArgument;
    if (OfferUnknown<vst3::IParameterChanges>(iid, this, obj) || Offer<vst3::IParameterChanges>(iid, this, obj))
        return vst3::kResultOk;
    return Refuse(iid, obj);
}

vst3::IParamValueQueue* ParameterChangeList::getParameterData(int32_t index) {
    return index >= 0 && index < count_ ? &queues_[index] : nullptr;
}

vst3::IParamValueQueue* ParameterChangeList::addParameterData(const vst3::ParamID& id, int32_t& index) {
    for (int32_t i = 0; i < count_; ++i) {
        if (queues_[i].getParameterId() == id) {
            index = i;
            return &queues_[i];
        }
    }
    if (count_ >= kMaxQueues) return nullptr;
    queues_[count_].Reset(id);
    index = count_;
    return &queues_[count_++];
}

// ---- EventList

vst3::tresult EventList::queryInterface(const vst3::TUID iid, void** obj) {
    if (obj == nullptr) return vst3::kInvalidArgument;
    if (OfferUnknown<vst3::IEventList>(iid, this, obj) || Offer<vst3::IEventList>(iid, this, obj))
        return vst3::kResultOk;
    return Refuse(iid, obj);
}

vst3::tresult EventList::getEvent(int32_t index, vst3::Event& e) {
    if (index < 0 || index >= count_) return vst3::kInvalidArgument;
    e = events_[index];
    return vst3::kResultOk;
}

vst3::tresult EventList::addEvent(vst3::Event& e) {
    if (count_ >= kMaxEvents) return vst3::kOutOfMemory;
    events_[count_++] = e;
    return vst3::kResultOk;
}

// ---- HostAttributeList, HostMessage

vst3::tresult HostAttributeList::queryInterface(const vst3::TUID iid, void** obj) {
    if (obj == nullptr) return vst3::kInvalidArgument;
    if (OfferUnknown<vst3::IAttributeList>(iid, this, obj) || Offer<vst3::IAttributeList>(iid, this, obj))
        return vst3::kResultOk;
    return Refuse(iid, obj);
}

vst3::tresult HostAttributeList::setInt(vst3::AttrID id, int64_t value) {
    if (id == nullptr) return vst3::kInvalidArgument;
    ints_[id] = value;
    return vst3::kResultOk;
}

vst3::tresult HostAttributeList::getInt(vst3::AttrID id, int64_t& value) {
    const auto it = id != nullptr ? ints_.find(id) : ints_.end();
    if (it == ints_.end()) return vst3::kResultFalse;
    value = it->second;
    return vst3::kResultOk;
}

vst3::tresult HostAttributeList::setFloat(vst3::AttrID id, double value) {
    if (id == nullptr) return vst3::kInvalidArgument;
    floats_[id] = value;
    return vst3::kResultOk;
}

vst3::tresult HostAttributeList::getFloat(vst3::AttrID id, double& value) {
    const auto it = id != nullptr ? floats_.find(id) : floats_.end();
    if (it == floats_.end()) return vst3::kResultFalse;
    value = it->second;
    return vst3::kResultOk;
}

vst3::tresult HostAttributeList::setString(vst3::AttrID id, const vst3::TChar* string) {
    if (id == nullptr || string == nullptr) return vst3::kInvalidArgument;
    strings_[id] = string;
    return vst3::kResultOk;
}

vst3::tresult HostAttributeList::getString(vst3::AttrID id, vst3::TChar* string, uint32_t sizeInBytes) {
    const auto it = id != nullptr ? strings_.find(id) : strings_.end();
    if (it == strings_.end() || string == nullptr || sizeInBytes < sizeof(vst3::TChar)) return vst3::kResultFalse;
    const std::size_t room = sizeInBytes / sizeof(vst3::TChar) - 1;
    const std::size_t n = std::min(room, it->second.size());
    std::memcpy(string, it->second.data(), n * sizeof(vst3::TChar));
    string[n] = 0;
    return vst3::kResultOk;
}

vst3::tresult HostAttributeList::setBinary(vst3::AttrID id, const void* data, uint32_t sizeInBytes) {
    if (id == nullptr || (data == nullptr && sizeInBytes > 0)) return vst3::kInvalidArgument;
    const auto* bytes = static_cast<const uint8_t*>(data);
    binaries_[id].assign(bytes, bytes + sizeInBytes);
    return vst3::kResultOk;
}

vst3::tresult HostAttributeList::getBinary(vst3::AttrID id, const void*& data, uint32_t& sizeInBytes) {
    const auto it = id != nullptr ? binaries_.find(id) : binaries_.end();
    if (it == binaries_.end()) return vst3::kResultFalse;
    data = it->second.data();
    sizeInBytes = static_cast<uint32_t>(it->second.size());
    return vst3::kResultOk;
}

HostMessage::HostMessage() : attributes_(vst3::Vst3Ptr<HostAttributeList>::Adopt(new HostAttributeList())) {}

vst3::tresult HostMessage::queryInterface(const vst3::TUID iid, void** obj) {
    if (obj == nullptr) return vst3::kInvalidArgument;
    if (OfferUnknown<vst3::IMessage>(iid, this, obj) || Offer<vst3::IMessage>(iid, this, obj)) return vst3::kResultOk;
    return Refuse(iid, obj);
}

}  // namespace render

#include "platform/gui/MessageSink.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace platform {
namespace {

constexpr std::size_t kMaxMessageRecords = 256;

std::atomic<MessagePresenter> gMessagePresenter{nullptr};

struct HeadlessMessages {
    std::mutex mutex;
    std::vector<MessageRecord> records;
    std::deque<MessageAnswer> answers;
};

HeadlessMessages& MessageState() {
    static HeadlessMessages state;
    return state;
}

MessageAnswer RecordHeadless(const MessageRecord& message) {
    HeadlessMessages& s = MessageState();
    std::lock_guard<std::mutex> hold(s.mutex);
    // Bounded: a program that reports in a loop must not grow without end.
    if (s.records.size() < kMaxMessageRecords) s.records.push_back(message);
    if (!s.answers.empty()) {
        const MessageAnswer answer = s.answers.front();
        s.answers.pop_front();
        return answer;
    }
    return message.kind == MessageKind::Question ? MessageAnswer::Yes : MessageAnswer::Ok;
}

}  // namespace

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
    return gMessagePresenter.exchange(presenter, std::memory_order_acq_rel);
}

MessageAnswer ShowMessage(const std::string& title, const std::string& text, MessageKind kind) {
    const MessageRecord message{title, text, kind};
    if (MessagePresenter presenter = gMessagePresenter.load(std::memory_order_acquire)) return presenter(message);
    return RecordHeadless(message);
}

void ScriptMessageAnswer(MessageAnswer answer) {
    HeadlessMessages& s = MessageState();
    std::lock_guard<std::mutex> hold(s.mutex);
    s.answers.push_back(answer);
}

std::vector<MessageRecord> RecordedMessages() {
    HeadlessMessages& s = MessageState();
    std::lock_guard<std::mutex> hold(s.mutex);
    return s.records;
}

void ClearRecordedMessages() {
    HeadlessMessages& s = MessageState();
    std::lock_guard<std::mutex> hold(s.mutex);
    s.records.clear();
    s.answers.clear();
}

}  // namespace platform

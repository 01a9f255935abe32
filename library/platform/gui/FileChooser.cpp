#include "platform/gui/FileChooser.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace platform {
namespace {

constexpr std::size_t kMaxRecords = 256;

std::atomic<FileChooserPresenter> gPresenter{nullptr};
std::atomic<FileChooserOpener> gOpener{nullptr};

struct Headless {
    std::mutex mutex;
    std::vector<FileChooserRequest> records;
    std::deque<FileChoice> choices;
};

Headless& State() {
    static Headless state;
    return state;
}

}  // namespace

FileChooserPresenter SetFileChooserPresenter(FileChooserPresenter presenter) {
    return gPresenter.exchange(presenter, std::memory_order_acq_rel);
}

FileChoice ChooseFile(const FileChooserRequest& request) {
    if (FileChooserPresenter presenter = gPresenter.load(std::memory_order_acquire)) return presenter(request);
    return ChooseFileHeadless(request);
}

FileChooserOpener SetFileChooserOpener(FileChooserOpener opener) {
    return gOpener.exchange(opener, std::memory_order_acq_rel);
}

void ChooseFileThen(const FileChooserRequest& request, std::function<void(const FileChoice&)> done) {
    if (FileChooserOpener opener = gOpener.load(std::memory_order_acquire)) {
        opener(request, std::move(done));
        return;
    }
    const FileChoice choice = ChooseFile(request);
    if (done) done(choice);
}

FileChoice ChooseFileHeadless(const FileChooserRequest& request) {
    Headless& s = State();
    std::lock_guard<std::mutex> hold(s.mutex);
    if (s.records.size() < kMaxRecords) s.records.push_back(request);
    if (s.choices.empty()) return FileChoice{};
    FileChoice choice = s.choices.front();
    s.choices.pop_front();
    return choice;
}

void ScriptFileChoice(const FileChoice& choice) {
    Headless& s = State();
    std::lock_guard<std::mutex> hold(s.mutex);
    s.choices.push_back(choice);
}

std::vector<FileChooserRequest> RecordedFileRequests() {
    Headless& s = State();
    std::lock_guard<std::mutex> hold(s.mutex);
    return s.records;
}

void ClearRecordedFileRequests() {
    Headless& s = State();
    std::lock_guard<std::mutex> hold(s.mutex);
    s.records.clear();
    s.choices.clear();
}

}  // namespace platform

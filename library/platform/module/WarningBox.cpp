#include "platform/module/WarningBox.h"

#include <atomic>
#include <mutex>

namespace platform {
namespace {
std::atomic<WarningBoxPresenter> gWarningPresenter{nullptr};
std::mutex gRecordMutex;

std::vector<std::string>& Records() {
    static std::vector<std::string> records;
    return records;
}

void RecordHeadless(const std::string& text) {
    std::lock_guard<std::mutex> hold(gRecordMutex);
    // Bounded: a program that warns in a loop must not grow without end.
    if (Records().size() < 256) Records().push_back(text);
}
}  // namespace

WarningBoxPresenter SetWarningBoxPresenter(WarningBoxPresenter presenter) {
    return gWarningPresenter.exchange(presenter, std::memory_order_acq_rel);
}

void PresentWarningBox(const std::string& utf8Text) {
    if (WarningBoxPresenter presenter = gWarningPresenter.load(std::memory_order_acquire))
        presenter(utf8Text);
    else
        RecordHeadless(utf8Text);
}

void RecordWarningBox(const std::string& utf8Text) { RecordHeadless(utf8Text); }

std::vector<std::string> RecordedWarningBoxes() {
    std::lock_guard<std::mutex> hold(gRecordMutex);
    return Records();
}

void ClearRecordedWarningBoxes() {
    std::lock_guard<std::mutex> hold(gRecordMutex);
    Records().clear();
    Records().shrink_to_fit();
}

}  // namespace platform

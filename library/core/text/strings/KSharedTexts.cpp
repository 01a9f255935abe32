#include "core/text/strings/KSharedTexts.h"

#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"

namespace {

struct SharedTexts {
    static constexpr size_t kPageSize = 16384;
    KCriticalSectionLock lock;
    std::unordered_set<std::string_view> texts;
    std::vector<std::unique_ptr<char[]>> pages;
    char* page = nullptr;
    size_t used = kPageSize;

    const char* Copy(std::string_view text) {
        const size_t need = text.size() + 1;
        char* copy = nullptr;
        if (need > kPageSize / 4) {
            pages.push_back(std::make_unique_for_overwrite<char[]>(need));
            copy = pages.back().get();
        } else {
            if (used + need > kPageSize) {
                pages.push_back(std::make_unique_for_overwrite<char[]>(kPageSize));
                page = pages.back().get();
                used = 0;
            }
            copy = page + used;
            used += need;
        }
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = 0;
        return copy;
    }
};

// Goes with the library (or the process), after the instances whose rows
// point into it: a host deletes its instances before it unloads us.
SharedTexts& Texts() {
    static SharedTexts texts;
    return texts;
}

}  // namespace

const char* KSharedTexts::Share(std::string_view text) {
    SharedTexts& shared = Texts();
    KLockGuard hold(shared.lock);
    const auto found = shared.texts.find(text);
    if (found != shared.texts.end()) return found->data();
    const char* copy = shared.Copy(text);
    shared.texts.insert(std::string_view(copy, text.size()));
    return copy;
}

#include "plugin/hostparams/KHostParameterTable.h"

#include "core/events/KEventLock.h"
#include "core/text/comparison/KNameHash.h"
#include "core/text/comparison/KStringSearch.h"
#include "plugin/hostparams/KHostParameter.h"
#include "plugin/hostparams/KHostParameterNames.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

std::size_t BucketCountFor(std::size_t rows) {
    return std::max<std::size_t>(32, std::bit_ceil(std::max<std::size_t>(rows, 1)));
}

uint32_t PointerHash(const void* p) {
    const uint32_t low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
    return low ^ (low >> 7);
}

}  // namespace

KHostParameterTable::KHostParameterTable() : names_(std::make_unique<KStringSet>()) {}

KHostParameterTable::~KHostParameterTable() = default;

const char* KHostParameterTable::Intern(const KString& name) { return names_->StoreText(name); }

KHostParameter& KHostParameterTable::Add(KParameter& parameter, KHostRowOwner& owner, const KString& name,
                                         bool fromChild) {
    if (rows_.size() == rows_.capacity()) rows_.reserve(std::bit_ceil(rows_.size() + 1));
    rows_.push_back(std::make_unique<KHostParameter>(parameter, owner, Intern(name), fromChild));
    InvalidateIndexes();
    return *rows_.back();
}

void KHostParameterTable::Clear() {
    {
        // Each row leaves three or four events; one hold of the event lock
        // for all of them instead of one per event.
        KEventLockHold events;
        rows_.clear();
    }
    names_ = std::make_unique<KStringSet>();
    publicCount_ = 0;
    InvalidateIndexes();
}

void KHostParameterTable::InvalidateIndexes() {
    nameBuckets_.clear();
    parameterBuckets_.clear();
    similarityWords_.clear();
}

void KHostParameterTable::BuildNameIndex() {
    nameBuckets_.assign(BucketCountFor(rows_.size()), {});
    const std::size_t mask = nameBuckets_.size() - 1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const char* name = rows_[i]->GetHostName();
        auto& bucket = nameBuckets_[ComputeNameHash(name) & mask];
        const auto at = std::lower_bound(bucket.begin(), bucket.end(), name,
                                         [](const Entry& e, const char* key) { return std::strcmp(e.first, key) < 0; });
        // The first row of a name keeps it.
        if (at != bucket.end() && std::strcmp(at->first, name) == 0) continue;
        bucket.insert(at, Entry{name, static_cast<int32_t>(i)});
    }
}

int32_t KHostParameterTable::FindByName(const KString& name) {
    if (rows_.empty()) return -1;
    if (nameBuckets_.empty()) BuildNameIndex();
    const std::string key = name.ToLatin1();
    const auto& bucket = nameBuckets_[ComputeNameHash(key.c_str()) & (nameBuckets_.size() - 1)];
    const auto at = std::lower_bound(bucket.begin(), bucket.end(), key.c_str(),
                                     [](const Entry& e, const char* k) { return std::strcmp(e.first, k) < 0; });
    if (at != bucket.end() && std::strcmp(at->first, key.c_str()) == 0) return at->second;
    return -1;
}

void KHostParameterTable::BuildParameterIndex() {
    parameterBuckets_.assign(BucketCountFor(rows_.size()), {});
    const std::size_t mask = parameterBuckets_.size() - 1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const KParameter* p = &rows_[i]->GetParameter();
        auto& bucket = parameterBuckets_[PointerHash(p) & mask];
        const auto at = std::lower_bound(bucket.begin(), bucket.end(), p,
                                         [](const auto& e, const KParameter* key) { return e.first < key; });
        if (at != bucket.end() && at->first == p) continue;
        bucket.insert(at, {p, static_cast<int32_t>(i)});
    }
}

int32_t KHostParameterTable::FindParameter(const KParameter* parameter) {
    if (rows_.empty() || parameter == nullptr) return -1;
    if (parameterBuckets_.empty()) BuildParameterIndex();
    const auto& bucket = parameterBuckets_[PointerHash(parameter) & (parameterBuckets_.size() - 1)];
    const auto at = std::lower_bound(bucket.begin(), bucket.end(), parameter,
                                     [](const auto& e, const KParameter* key) { return e.first < key; });
    return at != bucket.end() && at->first == parameter ? at->second : -1;
}

int32_t KHostParameterTable::FindContaining(const KString& text) const {
    if (text.IsEmpty()) return rows_.empty() ? -1 : 0;
    const KStringSearch search(text, false);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (search.Find(KString::FromLatin1(rows_[i]->GetHostName())) >= 0) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t KHostParameterTable::FindMostSimilar(const KString& name) {
    if (similarityWords_.size() != rows_.size()) {
        similarityWords_.assign(rows_.size(), {});
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            hostnames::SplitNameWords(KString::FromLatin1(rows_[i]->GetHostName()), true, similarityWords_[i]);
        }
    }
    std::vector<KString> words;
    hostnames::SplitNameWords(name, true, words);
    int32_t best = -1;
    int32_t bestScore = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int32_t score = hostnames::NameSimilarity(words, similarityWords_[i]);
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

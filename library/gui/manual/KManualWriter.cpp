#include "gui/manual/KManualWriter.h"

#include "io/streams/KStream.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int32_t> documentationMode{0};

bool Before(const KString& a, const KString& b) { return a.CompareNoCase(0, b) < 0; }

}  // namespace

int32_t GetDocumentationMode() { return documentationMode.load(std::memory_order_relaxed); }
void SetDocumentationMode(int32_t mode) { documentationMode.store(mode, std::memory_order_relaxed); }

bool KManualWriter::AddDocumentedName(const KString& title) {
    const auto at = std::lower_bound(documented_.begin(), documented_.end(), title, Before);
    if (at != documented_.end() && at->CompareNoCase(0, title) == 0) return true;
    documented_.insert(at, title);
    return false;
}

const KString* KManualWriter::FindCatalogueBlock(const KString& typeName) const {
    for (const auto& entry : catalogue_)
        if (entry.first.CompareNoCase(0, typeName) == 0) return &entry.second;
    return nullptr;
}

void KManualWriter::AddCatalogueBlock(const KString& typeName, const KString& block) {
    catalogue_.emplace_back(typeName, block);
}

void KManualWriter::Write(const KString& text) {
    if (output) output->WriteText(text);
}

#include "core/errors/KGuard.h"

#include "core/text/formatting/KStringFormatter.h"

#include <atomic>

namespace {
std::atomic<KSystemExceptionHook> gHook{nullptr};
}

void ReportSystemException(const KString& text) {
    if (KSystemExceptionHook hook = gHook.load(std::memory_order_acquire)) hook(text);
}

KSystemExceptionHook SetSystemExceptionHook(KSystemExceptionHook hook) {
    return gHook.exchange(hook, std::memory_order_acq_rel);
}

void ReportUnexpectedException(const char* label) noexcept { ReportUnexpectedException(label, KString()); }

void ReportUnexpectedException(const char* label, const KString& detail) noexcept {
    try {
        KString name;
        name.SetLiteral(label ? label : "");
        if (!detail.IsEmpty()) name = name + detail;
        KStringFormatter f("SYSTEM EXCEPTION! {0}");
        f.AddString(name);
        ReportSystemException(f.Result());
    } catch (...) {
        // Reporting must never turn into a failure of its own.
    }
}

#pragma once
// The guard convention: every operation that can be entered from outside its
// own class runs its body in one protected region. A KException is dropped
// and the neutral result returned; any other exception (std::bad_alloc, a
// container's error, anything) is reported as "SYSTEM EXCEPTION! <label>"
// through ReportSystemException and the neutral result returned. Nothing is
// rethrown. The label is "Class::Method" or a plain function name.
//
//   bool KEvent::ExecuteImmediately() {
//       return KGuarded("KEvent::ExecuteImmediately", false, [&] { ...; return true; });
//   }
// or, where a lambda does not fit:
//   int Entry() {
//       K_GUARD_BEGIN
//           ...
//           return 1;
//       K_GUARD_END("Entry", 0)
//   }
#include "core/errors/KException.h"

#include <type_traits>
#include <utility>

// The diagnostic hook. The text is discarded (unless a test hook is set).
void ReportSystemException(const KString& text);

// Tests observe the reports through this hook; nullptr restores the default.
using KSystemExceptionHook = void (*)(const KString& text);
KSystemExceptionHook SetSystemExceptionHook(KSystemExceptionHook hook);

// Formats "SYSTEM EXCEPTION! {0}" with the label and reports it. Never throws.
void ReportUnexpectedException(const char* label) noexcept;
// The same with a detail (a path, a name) appended to the label.
void ReportUnexpectedException(const char* label, const KString& detail) noexcept;

template <class R, class Body>
R KGuarded(const char* label, R neutral, Body&& body) noexcept {
    try {
        return static_cast<R>(std::forward<Body>(body)());
    } catch (const KException&) { return neutral; } catch (...) {
        ReportUnexpectedException(label);
        return neutral;
    }
}

// For bodies without a result. Returns true when the body ran to its end.
template <class Body>
bool KGuardedVoid(const char* label, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const KException&) { return false; } catch (...) {
        ReportUnexpectedException(label);
        return false;
    }
}

#define K_GUARD_BEGIN try {
#define K_GUARD_END(label, neutral)         \
    }                                       \
    catch (const KException&) {             \
        return neutral;                     \
    }                                       \
    catch (...) {                           \
        ::ReportUnexpectedException(label); \
        return neutral;                     \
    }
#define K_GUARD_END_VOID(label)             \
    }                                       \
    catch (const KException&) {             \
    }                                       \
    catch (...) {                           \
        ::ReportUnexpectedException(label); \
    }

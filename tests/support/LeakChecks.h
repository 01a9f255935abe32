#pragma once
// VEXHOLT_LEAK_CHECKS is defined when the tests run under the address
// sanitizer's leak checker, for the few tests that must keep a third-party
// driver's own leaks out of its report.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXHOLT_LEAK_CHECKS 1
#endif
#endif

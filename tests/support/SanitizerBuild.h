#pragma once
// VEXHOLT_LEAK_CHECKS is defined when the tests run under the address
// sanitizer (with its leak checker and the undefined-behaviour checks beside
// it), for the few tests that must keep a third-party driver's own leaks or
// the sanitizer runtime's own work out of what they check.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXHOLT_LEAK_CHECKS 1
#endif
#endif

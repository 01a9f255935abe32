#pragma once
// VEXHOLT_ADDRESS_SANITIZER is defined when the tests are built with the
// address sanitizer (its leak checker and the undefined-behaviour checks run
// beside it), for the few tests that must keep a third-party driver's own
// leaks or the sanitizer runtime's own system calls out of what they check.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXHOLT_ADDRESS_SANITIZER 1
#endif
#endif

#pragma once
// WATCHED_BY_ASAN: defined where AddressSanitizer watches this build (GCC
// tells it by a macro, clang by a feature), so that a test of what it must
// see poisoned exists only where it can.
#include <sanitizer/asan_interface.h>

#if defined(__SANITIZE_ADDRESS__)
#define WATCHED_BY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WATCHED_BY_ASAN 1
#endif
#endif

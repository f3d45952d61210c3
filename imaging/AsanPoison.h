#pragma once

// Marks memory a pool keeps but no one may touch, so that AddressSanitizer
// reports a use of it as it would a use of freed memory; nothing without it.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LH_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LH_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LH_POISON(p, n) ((void)(p), (void)(n))
#define LH_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

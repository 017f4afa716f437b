#pragma once

// VELUMINA_GLIBC_HEAP is defined where the process's heap is glibc's and
// may be steered through mallopt (Linux, no sanitizer's heap).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELUMINA_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELUMINA_SANITIZED_HEAP 1
#endif

#if defined(__linux__) && defined(__GLIBC__) && !defined(VELUMINA_SANITIZED_HEAP)
#include <malloc.h>
#define VELUMINA_GLIBC_HEAP 1
#endif

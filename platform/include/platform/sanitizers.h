// Whether this build runs under AddressSanitizer or ThreadSanitizer, said the same way for GCC and Clang: GCC
// defines __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, Clang tells it only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEL_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define VEL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEL_THREAD_SANITIZER 1
#endif
#endif

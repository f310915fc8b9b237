#pragma once
// QUILLET_UNDER_ASAN: 1 when this file is built with AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLET_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLET_UNDER_ASAN 1
#endif
#endif
#ifndef QUILLET_UNDER_ASAN
#define QUILLET_UNDER_ASAN 0
#endif

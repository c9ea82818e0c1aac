#pragma once
// NH_ADDRESS_SANITIZER is 1 in address-sanitizer builds: gcc says so by __SANITIZE_ADDRESS__,
// clang by __has_feature(address_sanitizer).

#if defined(__SANITIZE_ADDRESS__)
#define NH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NH_ADDRESS_SANITIZER 1
#endif
#endif

// Whether this build runs under AddressSanitizer: its allocator and its
// poisoning take the place of ours where the two would hide each other's
// findings (guard bytes, pooled objects, the allocator's settings).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VELMORA_ADDRESS_SANITIZER
#define VELMORA_ADDRESS_SANITIZER 0
#endif

namespace standin {
inline constexpr bool kAddressSanitizer = VELMORA_ADDRESS_SANITIZER != 0;
}  // namespace standin

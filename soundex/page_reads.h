#pragma once
// Reading a few bytes past a name: a vector load from within the page of the name's start
// cannot fault, and the kernels look at nothing past the name's length, so a name that
// lies far enough from the end of its page is read where it lies rather than copied. A
// sanitizer would take such a read for an overflow: there every name is copied.
#include <cstddef>
#include <cstdint>

namespace quilmark::soundex {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ReadsPastNames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool ReadsPastNames = false;
#else
constexpr bool ReadsPastNames = true;
#endif
#else
constexpr bool ReadsPastNames = true;
#endif

// The smallest page of the processors the vector kernels run on.
constexpr uintptr_t PageSize = 4096;

// Whether BYTES bytes from P may be read although fewer of them are the caller's.
inline bool MayReadFrom(const void* p, size_t bytes) {
  return ReadsPastNames && (reinterpret_cast<uintptr_t>(p) & (PageSize - 1)) <= PageSize - bytes;
}

}  // namespace quilmark::soundex

#pragma once
// A failed check in a fuzz target: the reason on standard error, then abort, which
// libFuzzer reports as a crash and saves the input for. Not assert: the fuzz build
// defines NDEBUG.
#include <cstdio>
#include <cstdlib>

namespace quilmark::fuzz {

inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace quilmark::fuzz

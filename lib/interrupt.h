#pragma once
// A caller's way to stop a long coding: the check of quilmark_settings.interrupted, kept
// for the call under way on this thread by the table's coders, and asked by the reading of
// a long name between its pieces. A call without a check costs nothing more.
#include <cstddef>

namespace quilmark::interrupt {

struct Check {
  int (*interrupted)(void* context) = nullptr;
  void* context = nullptr;
  bool stopped = false;  // the check said stop, whoever caught what that threw
};

// What a coding asked to stop throws, for the table's coders to answer
// QUILMARK_INTERRUPTED: the coders hold nothing that its unwinding would not free. A call
// that catches every exception answers as for a name not coded, and Check.stopped tells.
struct Interrupted {};

inline thread_local Check current;

// How many bytes of a long name are read between two checks: a few milliseconds' work.
constexpr size_t PieceBytes = size_t(1) << 20;

// Whether a check is set for the call under way.
inline bool Set() { return current.interrupted != nullptr; }

// Throws Interrupted when the check asks to stop.
inline void Poll() {
  if (current.interrupted != nullptr && current.interrupted(current.context) != 0) {
    current.stopped = true;
    throw Interrupted{};
  }
}

// The check of one call, set for its length.
class Scope {
 public:
  explicit Scope(Check check) : saved_(current) { current = check; }
  ~Scope() { current = saved_; }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  Check saved_;
};

}  // namespace quilmark::interrupt

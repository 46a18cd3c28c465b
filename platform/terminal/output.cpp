/*
 * Sends raw bytes to standard output and turns terminfo entries into such bytes: Capability looks
 * a name up, Resolved expands what it returns, and WriteTerminal takes the result.
 */
#include "platform/terminal/output.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>

namespace quilmark::platform::terminal {
namespace {

// tputs accepts only a bare function pointer, so CollectChar finds its string through this global;
// it is set only while Resolved runs.
std::string* tputs_target = nullptr;

int CollectChar(int ch) {
  tputs_target->push_back(char(ch));
  return ch;
}

}  // namespace

void WriteTerminal(const char* bytes, size_t len) {
  while (len > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes, len);
    if (n > 0) {
      bytes += n;
      len -= size_t(n);
    } else if (!(n < 0 && errno == EINTR)) {
      // Errors other than EINTR, and a write of zero bytes, end the loop.
      return;
    }
  }
}

const char* Capability(const char* name) {
  char* s = tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') ? nullptr : s;
}

std::string Resolved(const char* cap) {
  std::string out;
  if (cap == nullptr) return out;
  tputs_target = &out;
  tputs(cap, 1, CollectChar);
  tputs_target = nullptr;
  return out;
}

}  // namespace quilmark::platform::terminal

#include "platform/terminal/multiplexer.h"

#include <cstring>

namespace quilmark::platform::terminal {
namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// NAME is FAMILY, or FAMILY followed by "-" or "." and a variant (screen-256color,
// screen.xterm-256color).
bool InFamily(const char* name, const char* family) {
  const size_t n = std::strlen(family);
  return name != nullptr && std::strncmp(name, family, n) == 0 &&
         (name[n] == '\0' || name[n] == '-' || name[n] == '.');
}

}  // namespace

Multiplexer DetectMultiplexer(const char* term, const char* sty, const char* tmux) {
  if (Set(tmux) || InFamily(term, "tmux")) return Multiplexer::Tmux;
  if (Set(sty) || InFamily(term, "screen")) return Multiplexer::GnuScreen;
  return Multiplexer::None;
}

}  // namespace quilmark::platform::terminal

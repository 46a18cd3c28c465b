#include "platform/terminal/modes.h"

namespace quilmark::platform::terminal {

std::string EnterBytes(const ModeList& modes) {
  std::string out;
  for (const TerminalMode& m : modes)
    if (!m.by_ncurses) out += m.enter;
  return out;
}

std::string LeaveBytes(const ModeList& modes) {
  std::string out;
  for (auto m = modes.rbegin(); m != modes.rend(); ++m) out += m->leave;
  return out;
}

}  // namespace quilmark::platform::terminal

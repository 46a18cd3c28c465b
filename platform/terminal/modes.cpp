/*
 * Builds the bytes for entering and leaving terminal modes by filtering or joining strings; an
 * empty input gives an empty result.
 */
#include "platform/terminal/modes.h"

namespace quilmark::platform::terminal {

std::string CursorKeysOnly(std::string_view keypad_transmit) {
  std::string out;
  for (size_t i = 0; i < keypad_transmit.size(); ++i) {
    // Only the two-byte pair is dropped; an ESC before any other byte, or last in the string, is
    // copied.
    const bool keypad_mode = keypad_transmit[i] == '\x1b' && i + 1 < keypad_transmit.size() &&
                             (keypad_transmit[i + 1] == '=' || keypad_transmit[i + 1] == '>');
    if (keypad_mode) ++i;
    else out += keypad_transmit[i];
  }
  return out;
}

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

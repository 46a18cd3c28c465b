#pragma once
// The modes the program puts the terminal in while it runs, each with the bytes that
// enter it and the bytes that give the terminal back its own setting. One list serves
// taking the terminal, every way of giving it back (exit, suspend) and the crash path.
#include <string>
#include <string_view>
#include <vector>

namespace quilmark::platform::terminal {

struct TerminalMode {
  std::string enter;  // sent when the terminal is taken, and again on resume
  std::string leave;  // sent when it is given back
  // Entered and left by ncurses itself (newterm, endwin, refresh); only the crash
  // path, which cannot call ncurses, writes its leave bytes.
  bool by_ncurses = false;
};

using ModeList = std::vector<TerminalMode>;

// A keypad-transmit capability (smkx or rmkx) without its keypad part: the keypad's
// application and numeric modes (DECKPAM ESC =, DECKPNM ESC >) taken out, cursor-key
// mode kept. In application mode many terminals send the keypad's digit keys as SS3
// p-y whatever Num Lock says; left numeric, the terminal's own Num Lock decides, as on
// the PC.
std::string CursorKeysOnly(std::string_view keypad_transmit);

// The enter bytes of the program's own modes, in list order.
std::string EnterBytes(const ModeList& modes);
// The leave bytes of every mode, ncurses' own included, in reverse list order: all
// that gives the terminal back where ncurses cannot be called.
std::string LeaveBytes(const ModeList& modes);

}  // namespace quilmark::platform::terminal

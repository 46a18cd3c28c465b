#pragma once
// The shortest bytes that bring a terminal from what it shows to what it should show:
// cursor moves among the forms its terminfo entry offers, and one combined SGR sequence
// for a change of rendition. Pure: capability strings in, bytes out.
#include <string>

#include "platform/terminal/style.h"

namespace quilmark::platform::terminal {

// Capability strings as terminfo gives them (parameters still to fill in); empty where
// the terminal has none.
struct TerminalCaps {
  std::string cup, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cuu1, cr;
  std::string sgr0, sgr, setaf, setab;
  int colours = 0;
  bool direct = false;  // the sixteen colours as the PC's RGB values (SGR 38;2 and 48;2)
};

// Fills CAPS with what the terminal's entry says; only after setupterm or newterm.
TerminalCaps LoadCaps(int colours);

// How renditions are sent: combined ECMA-48 SGR where the entry's own sequences are of
// that form (every emulator the program meets), else the entry's sequences one by one.
class Renditions {
 public:
  explicit Renditions(const TerminalCaps& caps);
  // Bytes that change the terminal from FROM (nullptr: unknown) to TO.
  std::string Change(const CellStyle* from, const CellStyle& to) const;
  bool Combined() const { return combined_; }

 private:
  const TerminalCaps& caps_;
  bool combined_ = false;
  std::string fg_[16], bg_[16];  // SGR parameters of each colour, as the entry sends them
};

// Bytes that move the cursor from FROM_ROW, FROM_COL (-1: unknown) to ROW, COL, all
// 0-based; the shortest the entry offers.
std::string CursorMove(const TerminalCaps& caps, int from_row, int from_col, int row, int col);

}  // namespace quilmark::platform::terminal

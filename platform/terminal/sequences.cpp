/*
 * Builds the escape sequences that move the cursor and change the rendition, aiming for few bytes.
 * LoadCaps copies terminfo strings into a TerminalCaps, which the Renditions constructor and
 * CursorMove then work from. CursorMove generates several candidate moves and keeps the shortest,
 * while Renditions merges attribute and colour changes into one SGR sequence where the terminal's
 * own strings allow it. LoadCaps needs terminfo to be set up first. Nothing is written here: the
 * strings are returned, and the caller must track the position and style they leave behind.
 */
#include "platform/terminal/sequences.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace quilmark::platform::terminal {
namespace {

// Padding ($<5>) is for hardware terminals; emulators want none.
std::string Unpadded(const char* s) {
  std::string out;
  if (s == nullptr) return out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && *end != '>') ++end;
      // Without a closing ">" this is no padding mark, so the "$" is kept as ordinary text.
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

// An empty result stands for a missing capability, and Then and Consider both drop it. Rows and
// columns are passed 0-based; the capability's own %i adds the one.
std::string Param(const std::string& cap, long a, long b = 0) {
  if (cap.empty()) return {};
  return Unpadded(tiparm(cap.c_str(), a, b));
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Keeps the shortest non-empty candidate.
void Consider(std::string& best, bool& have, std::string candidate) {
  // On equal length the earlier candidate stays, so the order of the calls decides ties.
  if (candidate.empty()) return;
  if (!have || candidate.size() < best.size()) {
    best = std::move(candidate);
    have = true;
  }
}

// The parameters of a CSI ... m sequence; false when SEQ is not one.
bool SgrParams(const std::string& seq, std::string& params) {
  // ESC [ 31 m yields "31". ESC [ m has no parameters and fails, as does a sequence with anything
  // but digits and semicolons between the brackets and the m.
  if (seq.size() < 3 || seq.compare(0, 2, "\x1b[") != 0 || seq.back() != 'm') return false;
  params = seq.substr(2, seq.size() - 3);
  for (char c : params)
    if (!(c == ';' || (c >= '0' && c <= '9'))) return false;
  return !params.empty();
}

const char* Cap(const char* name) {
  char* s = tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? "" : s;
}

// PREFIX then MOVE, or nothing when the terminal lacks the move.
std::string Then(const std::string& prefix, const std::string& move) {
  return move.empty() ? std::string() : prefix + move;
}

// Moves within one row, from a known column, after PREFIX.
void Horizontal(const TerminalCaps& caps, std::string& best, bool& have, const std::string& prefix,
                int from_col, int col) {
  if (from_col == col) {
    Consider(best, have, prefix);
    return;
  }
  Consider(best, have, Then(prefix, Param(caps.hpa, col)));
  const int n = col > from_col ? col - from_col : from_col - col;
  if (col > from_col) {
    Consider(best, have, Then(prefix, Param(caps.cuf, n)));
    // With a one-byte cub1, three single steps left cost 3 bytes against 4 for ESC [ 3 D. The
    // limits on n keep the repeated strings short.
    if (n <= 4) Consider(best, have, Then(prefix, Repeat(Unpadded(caps.cuf1.c_str()), n)));
  } else {
    Consider(best, have, Then(prefix, Param(caps.cub, n)));
    if (n <= 8) Consider(best, have, Then(prefix, Repeat(Unpadded(caps.cub1.c_str()), n)));
  }
  const std::string cr = Unpadded(caps.cr.c_str());
  // After a carriage return the distance is counted from column 0, hence col and not n.
  if (!cr.empty())
    Consider(best, have, col == 0 ? prefix + cr : Then(prefix + cr, Param(caps.cuf, col)));
}

}  // namespace

TerminalCaps LoadCaps(int colours) {
  TerminalCaps c;
  c.cup = Cap("cup");
  c.hpa = Cap("hpa");
  c.vpa = Cap("vpa");
  c.cuf = Cap("cuf");
  c.cub = Cap("cub");
  c.cuu = Cap("cuu");
  c.cud = Cap("cud");
  c.cuf1 = Cap("cuf1");
  c.cub1 = Cap("cub1");
  c.cuu1 = Cap("cuu1");
  c.cr = Cap("cr");
  c.sgr0 = Cap("sgr0");
  c.sgr = Cap("sgr");
  c.setaf = Cap("setaf");
  c.setab = Cap("setab");
  c.colours = colours;
  return c;
}

Renditions::Renditions(const TerminalCaps& caps) : caps_(caps) {
  // The reset must be plain SGR too (it may select a character set besides).
  const std::string reset = Unpadded(caps.sgr0.c_str());
  // Merging starts the sequence with parameter 0 as the reset, which is only equivalent if sgr0
  // itself contains a plain SGR reset.
  combined_ =
      reset.find("\x1b[m") != std::string::npos || reset.find("\x1b[0m") != std::string::npos;
  if (combined_ && caps.direct) {
    for (int i = 0; i < 16; ++i) {
      fg_[i] = DirectColourParams(i, false);
      bg_[i] = DirectColourParams(i, true);
    }
    return;
  }
  // At most 16 colours are prepared, even with 256 available. One colour string that is not plain
  // SGR ends the loop and turns merging off for the whole terminal.
  const int n = caps.colours >= 16 ? 16 : caps.colours >= 8 ? 8 : 0;
  for (int i = 0; i < n && combined_; ++i) {
    combined_ = SgrParams(Param(caps.setaf, i), fg_[i]) && SgrParams(Param(caps.setab, i), bg_[i]);
  }
}

std::string Renditions::Change(const CellStyle* from, const CellStyle& to) const {
  if (from != nullptr && *from == to) return {};
  if (!combined_) {
    std::string out = Unpadded(caps_.sgr0.c_str());
    // sgr sets all its attributes at once, so it replaces the sgr0 reset, and the old style need
    // not be known. Colours come afterwards because a reset would drop them.
    if (!caps_.sgr.empty()) {
      out = Unpadded(tiparm(caps_.sgr.c_str(), 0L, long(to.underline), long(to.reverse),
                            long(to.blink), 0L, long(to.bold), 0L, 0L, 0L));
    }
    if (to.fg >= 0) out += Param(caps_.setaf, to.fg);
    if (to.bg >= 0) out += Param(caps_.setab, to.bg);
    return out;
  }
  // A rendition turned off needs the reset, and then everything that stays on again.
  const bool reset = from == nullptr || (from->bold && !to.bold) || (from->blink && !to.blink) ||
                     (from->underline && !to.underline) || (from->reverse && !to.reverse) ||
                     (from->fg >= 0 && to.fg < 0) || (from->bg >= 0 && to.bg < 0);
  std::string params;
  auto add = [&](const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  if (reset) add("0");
  const CellStyle none;
  // After a reset the comparison is with the default style, so whatever stays on is sent again:
  // from bold in colour 7 to plain colour 7, with "37" as its parameter, gives ESC [ 0;37 m.
  const CellStyle& was = reset ? none : *from;
  if (to.bold && !was.bold) add("1");
  if (to.underline && !was.underline) add("4");
  if (to.blink && !was.blink) add("5");
  if (to.reverse && !was.reverse) add("7");
  if (to.fg >= 0 && to.fg != was.fg && to.fg < 16) add(fg_[to.fg]);
  if (to.bg >= 0 && to.bg != was.bg && to.bg < 16) add(bg_[to.bg]);
  return "\x1b[" + params + "m";
}

std::string CursorMove(const TerminalCaps& caps, int from_row, int from_col, int row, int col) {
  std::string best;
  bool have = false;
  Consider(best, have, Param(caps.cup, row, col));
  // From an unknown position only the absolute move is valid; relative ones need a starting point.
  if (from_row < 0 || from_col < 0) return best;
  if (from_row == row) {
    if (from_col == col) return {};
    Horizontal(caps, best, have, "", from_col, col);
    return best;
  }
  std::string vertical;
  bool have_vertical = false;
  Consider(vertical, have_vertical, Param(caps.vpa, row));
  if (row > from_row) {
    Consider(vertical, have_vertical, Param(caps.cud, row - from_row));
  } else {
    Consider(vertical, have_vertical, Param(caps.cuu, from_row - row));
    if (from_row - row <= 4)
      Consider(vertical, have_vertical, Repeat(Unpadded(caps.cuu1.c_str()), from_row - row));
  }
  // Vertical moves keep the column, so the horizontal part still starts at from_col. From row 4,
  // column 10 to row 5, column 0, ESC [ 6 d plus a carriage return takes 5 bytes, against 6 for
  // ESC [ 6;1 H.
  if (have_vertical) Horizontal(caps, best, have, vertical, from_col, col);
  return best;
}

}  // namespace quilmark::platform::terminal

#include "platform/terminal_screen.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "platform/emulated_pc.h"
#include "platform/row_fit.h"
#include "platform/terminal_input.h"
#include "platform/terminal_output.h"

namespace platform::terminal {
namespace {

constexpr int Columns = emu::ScreenColumns, Rows = emu::ScreenRowCount;

enum class Shape : int8_t { Unknown, Hidden, Block, Line };

struct Presenter {
  bool active = false;
  ColourDepth depth = ColourDepth::Mono;
  // Cells as last drawn, by terminal row: character low, attribute high.
  uint16_t shown[Rows * Columns] = {};
  bool valid = false;                   // SHOWN matches the terminal
  RowFit fit;                           // the screen rows a short terminal shows
  bool notice_up = false;
  std::string notice;                   // the notice as last drawn
  Shape shape = Shape::Unknown;         // what the terminal was last told
  bool decscusr = false;                // cursor shapes as ESC [ n SP q
  const char* set_shape = nullptr;      // terminfo Ss, when the entry has it
  const char* reset_shape = nullptr;    // terminfo Se
  bool shape_sent = false;              // the terminal's own shape needs restoring
};
Presenter p;

attr_t Renditions(const CellStyle& style) {
  attr_t a = A_NORMAL;
  if (style.bold) a |= A_BOLD;
  if (style.blink) a |= A_BLINK;
  if (style.underline) a |= A_UNDERLINE;
  if (style.reverse) a |= A_REVERSE;
  return a;
}

short PairFor(const CellStyle& style) {
  if (style.fg == DefaultColour && style.bg == DefaultColour) return 0;
  const int pair = alloc_pair(style.fg, style.bg);
  return pair > 0 && pair <= SHRT_MAX ? short(pair) : 0;
}

void DrawCell(int row, int col, uint16_t cell) {
  const CellStyle style = LiveStyleFor(uint8_t(cell >> 8), p.depth);
  const wchar_t glyph[2] = {style.invisible ? L' ' : wchar_t(Cp437ToUnicode(uint8_t(cell))), 0};
  cchar_t cc;
  setcchar(&cc, glyph, Renditions(style), PairFor(style), nullptr);
  // The bottom right cell of a terminal just the page's size answers ERR: the cursor
  // cannot move past it. The cell is drawn all the same.
  mvwadd_wch(stdscr, row, col, &cc);
}

// Drawing only changes ncurses' copy of the screen and curs_set flushes what it sends,
// so nothing of ncurses' is waiting to go out ahead of the shape.
void SendShape(int code) {
  if (p.set_shape != nullptr) {
    WriteTerminal(Resolved(tiparm(p.set_shape, code)));
  } else {
    char seq[16];
    std::snprintf(seq, sizeof seq, "\x1b[%d q", code);
    WriteTerminal(seq);
  }
  p.shape_sent = true;
}

// The emulated cursor's scan lines: from the middle of the cell down is an underline.
Shape WantedShape() {
  const auto& a = emu::Adapter();
  if (emu::CursorHidden()) return Shape::Hidden;
  const int height = a.video_mode == 7 ? 14 : 8;
  const int start = a.cursor_start & 0x1F, end = a.cursor_end & 0x1F;
  return start <= end && start >= height / 2 ? Shape::Line : Shape::Block;
}

void PlaceCursor(int terminal_row) {
  const auto& a = emu::Adapter();
  const Shape want = WantedShape();
  if (want != p.shape) {
    if (want == Shape::Hidden) {
      curs_set(0);
    } else if (p.decscusr) {
      curs_set(1);
      SendShape(want == Shape::Block ? 2 : 4);  // steady block, steady underline
    } else {
      curs_set(want == Shape::Block ? 2 : 1);  // "very visible" is the block where there is one
    }
    p.shape = want;
  }
  wmove(stdscr, terminal_row, a.cursor_x - 1);
}

// TEXT in lines of at most WIDTH columns, broken at blanks where a word fits.
std::string Wrapped(const std::string& text, int width) {
  std::string out, line;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    while (!word.empty()) {
      const size_t room = line.empty() ? size_t(width) : size_t(width) - line.size() - 1;
      if (word.size() <= room) {
        line += (line.empty() ? "" : " ") + word;
        word.clear();
      } else if (line.empty()) {  // a word longer than the line: cut it
        line = word.substr(0, size_t(width));
        word.erase(0, size_t(width));
      }
      if (!word.empty() || line.size() == size_t(width)) {
        out += line + '\n';
        line.clear();
      }
    }
  }
  return out + line;
}

void ShowSizeNotice(int rows_needed) {
  char text[128];
  std::snprintf(text, sizeof text,
                "Quilmark needs a terminal of at least %d x %d (now %d x %d). Esc quits.", Columns,
                rows_needed, COLS, LINES);
  const std::string notice = Wrapped(text, COLS);
  if (p.notice_up && notice == p.notice) return;
  werase(stdscr);
  int row = 0;
  for (size_t pos = 0; pos <= notice.size() && row < LINES; ++row) {
    size_t end = notice.find('\n', pos);
    if (end == std::string::npos) end = notice.size();
    mvwaddnstr(stdscr, row, 0, notice.data() + pos, int(end - pos));
    pos = end + 1;
  }
  curs_set(0);
  p.shape = Shape::Unknown;
  wrefresh(stdscr);
  p.notice_up = true;
  p.notice = notice;
  p.valid = false;
}

}  // namespace

void InitPresenter(ColourDepth depth, bool xterm_like) {
  p.active = true;
  p.depth = depth;
  p.valid = false;
  p.set_shape = Capability("Ss");
  p.reset_shape = Capability("Se");
  p.decscusr = p.set_shape != nullptr || xterm_like;
}

void Present() {
  if (!p.active) return;
  const uint8_t* mem = emu::ScreenMemory();
  const int cursor_row = emu::Adapter().cursor_y - 1;
  if (COLS < Columns) NoteHeld(p.fit, mem, cursor_row);
  if (COLS < Columns || !FitRowsTo(p.fit, mem, cursor_row, LINES)) {
    ShowSizeNotice(RowsNeeded(p.fit, mem, cursor_row));
    return;
  }
  if (!p.valid) werase(stdscr);  // whatever lies outside the page, a notice included
  p.notice_up = false;
  const MouseDriver& mouse = Mouse();
  int cursor_at = 0;
  for (int t = 0; t < p.fit.count; ++t) {
    const int row = p.fit.screen_row[t];
    if (row == cursor_row) cursor_at = t;
    for (int col = 0; col < Columns; ++col) {
      const uint8_t* cell = mem + (row * Columns + col) * 2;
      const uint16_t word = CellUnderPointer(mouse, uint8_t(col + 1), uint8_t(row + 1),
                                             uint16_t(cell[0] | cell[1] << 8));
      uint16_t& shown = p.shown[t * Columns + col];
      if (p.valid && shown == word) continue;
      DrawCell(t, col, word);
      shown = word;
    }
  }
  p.valid = true;
  PlaceCursor(cursor_at);
  wrefresh(stdscr);
}

int ScreenRowAt(int terminal_row) {
  if (!p.active || p.notice_up) return terminal_row;
  return ScreenRowFor(p.fit, terminal_row - 1) + 1;
}

void RedrawAll() {
  if (!p.active) return;
  p.valid = false;
  p.notice_up = false;
  p.shape = Shape::Unknown;
  clearok(curscr, TRUE);
}

void FollowTerminalSize() {
  if (!p.active) return;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  RedrawAll();
}

void LeaveCursor() {
  if (!p.active) return;
  if (p.shape_sent) WriteTerminal(CursorShapeResetBytes());
  p.shape_sent = false;
  curs_set(1);
  p.shape = Shape::Unknown;
}

void StopPresenter() { p.active = false; }

std::string CursorShapeResetBytes() {
  if (!p.decscusr) return {};
  return p.reset_shape != nullptr ? Resolved(p.reset_shape) : "\x1b[0 q";
}

}  // namespace platform::terminal

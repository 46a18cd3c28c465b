#include "platform/terminal_screen.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/emulated_pc.h"
#include "platform/terminal_input.h"
#include "platform/terminal_output.h"

namespace platform::terminal {
namespace {

constexpr int Columns = emu::ScreenColumns, Rows = emu::ScreenRowCount;

enum class Shape : int8_t { Unknown, Hidden, Block, Line };

struct Presenter {
  bool active = false;
  ColourDepth depth = ColourDepth::Mono;
  uint16_t shown[Rows * Columns] = {};  // cells as last drawn: character low, attribute high
  bool valid = false;                   // SHOWN matches the terminal
  bool notice_up = false;
  Shape shape = Shape::Unknown;         // what the terminal was last told
  bool decscusr = false;                // cursor shapes as ESC [ n SP q
  const char* set_shape = nullptr;      // terminfo Ss, when the entry has it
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
  const CellStyle style = StyleFor(uint8_t(cell >> 8), p.depth);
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
}

// The emulated cursor's scan lines: from the middle of the cell down is an underline.
Shape WantedShape() {
  const auto& a = emu::Adapter();
  if (emu::CursorHidden()) return Shape::Hidden;
  const int height = a.video_mode == 7 ? 14 : 8;
  const int start = a.cursor_start & 0x1F, end = a.cursor_end & 0x1F;
  return start <= end && start >= height / 2 ? Shape::Line : Shape::Block;
}

void PlaceCursor() {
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
  wmove(stdscr, a.cursor_y - 1, a.cursor_x - 1);
}

void ShowSizeNotice() {
  if (p.notice_up) return;
  werase(stdscr);
  char text[96];
  std::snprintf(text, sizeof text, "Quilmark needs a terminal of at least %d x %d (now %d x %d)",
                Columns, Rows, COLS, LINES);
  mvwaddnstr(stdscr, 0, 0, text, COLS);
  curs_set(0);
  p.shape = Shape::Unknown;
  wrefresh(stdscr);
  p.notice_up = true;
  p.valid = false;
}

}  // namespace

void InitPresenter(ColourDepth depth, bool xterm_like) {
  p.active = true;
  p.depth = depth;
  p.valid = false;
  p.set_shape = Capability("Ss");
  p.decscusr = p.set_shape != nullptr || xterm_like;
}

void Present() {
  if (!p.active) return;
  if (LINES < Rows || COLS < Columns) {
    ShowSizeNotice();
    return;
  }
  if (!p.valid) werase(stdscr);  // whatever lies outside the page, a notice included
  p.notice_up = false;
  const uint8_t* mem = emu::ScreenMemory();
  const MouseDriver& mouse = Mouse();
  for (int row = 0; row < Rows; ++row) {
    for (int col = 0; col < Columns; ++col) {
      const uint8_t* cell = mem + (row * Columns + col) * 2;
      const uint16_t word = CellUnderPointer(mouse, uint8_t(col + 1), uint8_t(row + 1),
                                             uint16_t(cell[0] | cell[1] << 8));
      uint16_t& shown = p.shown[row * Columns + col];
      if (p.valid && shown == word) continue;
      DrawCell(row, col, word);
      shown = word;
    }
  }
  p.valid = true;
  PlaceCursor();
  wrefresh(stdscr);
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
  curs_set(1);
  p.shape = Shape::Unknown;
}

void StopPresenter() { p.active = false; }

}  // namespace platform::terminal

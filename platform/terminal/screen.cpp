#include "platform/terminal/screen.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/emulated_pc.h"
#include "platform/terminal/input.h"
#include "platform/terminal/output.h"
#include "platform/terminal/row_fit.h"
#include "platform/terminal/sequences.h"
#include "text/codepage.h"

namespace quilmark::platform::terminal {
namespace {

constexpr int Columns = ScreenColumns, Rows = ScreenRowCount;

enum class Shape : int8_t { Unknown, Hidden, Block, Line };

struct Presenter {
  bool active = false;
  ColourDepth depth = ColourDepth::Mono;
  TerminalCaps caps;
  std::unique_ptr<Renditions> renditions;
  bool bottom_right_scrolls = false;  // writing the last cell scrolls the terminal
  bool taken = false;                 // ncurses has the terminal in the program's modes
  // Cells as last drawn, by terminal row: character low, attribute high.
  uint16_t shown[Rows * Columns] = {};
  bool valid = false;  // SHOWN matches the terminal
  RowFit fit;          // the screen rows a short terminal shows
  bool notice_up = false;
  std::string notice;  // the notice as last drawn
  // Where the terminal's cursor is (-1: unknown) and the rendition in force.
  int at_row = -1, at_col = -1;
  bool style_known = false;
  CellStyle style;
  std::string out;                  // bytes of one showing, written at once
  Shape shape = Shape::Unknown;     // what the terminal was last told
  bool decscusr = false;            // cursor shapes as ESC [ n SP q
  const char* set_shape = nullptr;  // terminfo Ss, when the entry has it
};
Presenter p;

void Forget() {
  p.valid = false;
  p.at_row = p.at_col = -1;
  p.style_known = false;
}

// ncurses holds the terminal's modes and its alternate screen; its own screen stays
// empty. A refresh of it takes the terminal (at the start, after a suspend).
void TakeTerminal() {
  if (p.taken && !isendwin()) return;
  wrefresh(stdscr);
  p.taken = true;
  Forget();
}

void MoveTo(int row, int col) {
  p.out += CursorMove(p.caps, p.at_row, p.at_col, row, col);
  p.at_row = row;
  p.at_col = col;
}

void UseStyle(const CellStyle& style) {
  p.out += p.renditions->Change(p.style_known ? &p.style : nullptr, style);
  p.style = style;
  p.style_known = true;
}

// A clean terminal in its default rendition, the cursor at the top left.
void ClearTerminal() {
  UseStyle(CellStyle{});
  p.out += Resolved(Capability("clear"));
  p.at_row = p.at_col = 0;
}

void DrawCell(int row, int col, uint16_t cell) {
  if (p.bottom_right_scrolls && row == LINES - 1 && col == COLS - 1) return;
  const CellStyle style = LiveStyleFor(uint8_t(cell >> 8), p.depth);
  MoveTo(row, col);
  UseStyle(style);
  text::AppendUtf8(p.out, style.invisible ? U' ' : text::Cp437ToUnicode(uint8_t(cell)));
  // At the last column the cursor waits to wrap: where it is then differs by terminal.
  if (++p.at_col >= COLS) p.at_row = p.at_col = -1;
}

void Flush() {
  WriteTerminal(p.out);
  p.out.clear();
}

// The page's own bytes have gone out and curs_set flushes what it sends, so nothing is
// waiting to go out ahead of the shape.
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

void PlaceCursor(int terminal_row) {
  const auto& a = emu::Adapter();
  const Shape want = WantedShape();
  if (want != Shape::Hidden) MoveTo(terminal_row, a.cursor_x - 1);
  Flush();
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
  ClearTerminal();
  int row = 0;
  for (size_t pos = 0; pos <= notice.size() && row < LINES; ++row) {
    size_t end = notice.find('\n', pos);
    if (end == std::string::npos) end = notice.size();
    MoveTo(row, 0);
    p.out.append(notice, pos, end - pos);
    p.at_row = p.at_col = -1;
    pos = end + 1;
  }
  Flush();
  curs_set(0);
  p.shape = Shape::Unknown;
  p.notice_up = true;
  p.notice = notice;
  p.valid = false;
}

}  // namespace

void InitPresenter(ColourDepth depth, bool xterm_like) {
  p.active = true;
  p.depth = depth;
  p.caps = LoadCaps(depth == ColourDepth::Mono ? 0 : COLORS);
  p.caps.direct = depth == ColourDepth::Direct;
  p.renditions = std::make_unique<Renditions>(p.caps);
  p.bottom_right_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  Forget();
  p.set_shape = Capability("Ss");
  p.decscusr = p.set_shape != nullptr || xterm_like;
}

void Present() {
  if (!p.active) return;
  TakeTerminal();
  const uint8_t* mem = emu::ScreenMemory();
  const int cursor_row = emu::Adapter().cursor_y - 1;
  if (COLS < Columns) NoteHeld(p.fit, mem, cursor_row);
  if (COLS < Columns || !FitRowsTo(p.fit, mem, cursor_row, LINES)) {
    ShowSizeNotice(RowsNeeded(p.fit, mem, cursor_row));
    return;
  }
  if (!p.valid) ClearTerminal();  // whatever lies outside the page, a notice included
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
}

int ScreenRowAt(int terminal_row) {
  if (!p.active || p.notice_up) return terminal_row;
  return ScreenRowFor(p.fit, terminal_row - 1) + 1;
}

void RedrawAll() {
  if (!p.active) return;
  Forget();
  p.notice_up = false;
  p.shape = Shape::Unknown;
}

void FollowTerminalSize() {
  if (!p.active) return;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  RedrawAll();
}

int TerminalColumns() { return COLS; }

void LeaveCursor() {
  if (!p.active) return;
  WriteTerminal(Resolved(Capability("sgr0")));  // the terminal's own rendition too
  p.style_known = false;
  p.taken = false;
  curs_set(1);
  p.shape = Shape::Unknown;
}

void StopPresenter() { p.active = false; }

}  // namespace quilmark::platform::terminal

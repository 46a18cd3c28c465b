#include "platform/terminal/exit_dump.h"

#include "platform/emulated_pc.h"
#include "text/codepage.h"

namespace quilmark::platform::terminal {
namespace {

bool BlankInConsoleAttr(const uint8_t* cell) {
  const uint8_t ch = cell[0];
  return (ch == ' ' || ch == 0 || ch == 0xFF) && cell[1] == ConsoleDefaultAttr;
}

// Cells of the row up to its last one that is not blank in the console's attribute.
int UsedColumns(const uint8_t* row) {
  int used = ScreenColumns;
  while (used > 0 && BlankInConsoleAttr(row + (used - 1) * BytesPerCell)) --used;
  return used;
}

// A cell that shows nothing but the terminal's background: a blank, or an invisible
// cell, in the default background, neither reversed nor underlined. A blank painted
// black is kept: a region keeps its colours to its edge, in any theme.
bool ShowsNothing(const uint8_t* cell, ColourDepth depth) {
  const CellStyle style = StyleFor(cell[1], depth);
  const uint8_t ch = cell[0];
  const bool blank = ch == ' ' || ch == 0 || ch == 0xFF || style.invisible;
  return blank && !style.reverse && !style.underline && style.bg == DefaultColour;
}

// Cells of the row worth writing: up to its last one that shows something, and no
// more than the terminal is wide, so that no line wraps.
int WrittenColumns(const uint8_t* row, ColourDepth depth, int width) {
  int used = ScreenColumns;
  if (width > 0 && width < used) used = width;
  while (used > 0 && ShowsNothing(row + (used - 1) * BytesPerCell, depth)) --used;
  return used;
}

void AppendNumber(std::string& out, int n) {
  if (n >= 10) out += char('0' + n / 10);
  out += char('0' + n % 10);
}

}  // namespace

uint8_t DumpRowCount(const uint8_t* screen, uint8_t cursor_row) {
  int last = cursor_row > 0 ? cursor_row - 1 : 0;
  for (int row = ScreenRowCount; row > last; --row) {
    if (UsedColumns(screen + CellOffset(1, row)) > 0) {
      last = row;
      break;
    }
  }
  return uint8_t(last < ScreenRowCount ? last : ScreenRowCount);
}

std::string SgrFor(const CellStyle& style, bool direct) {
  std::string out = "\x1b[0";
  auto add = [&out](int n) {
    out += ';';
    AppendNumber(out, n);
  };
  if (style.bold) add(1);
  if (style.underline) add(4);
  if (style.blink) add(5);
  if (style.reverse) add(7);
  if (direct) {
    if (style.fg != DefaultColour) out += ';' + DirectColourParams(style.fg, false);
    if (style.bg != DefaultColour) out += ';' + DirectColourParams(style.bg, true);
  } else {
    if (style.fg != DefaultColour) add(style.fg < 8 ? 30 + style.fg : 90 + style.fg - 8);
    if (style.bg != DefaultColour) add(40 + style.bg);
  }
  out += 'm';
  return out;
}

namespace {

void AppendLine(std::string& out, const uint8_t* cells, ColourDepth depth, int width) {
  const CellStyle plain;
  const int used = WrittenColumns(cells, depth, width);
  CellStyle current = plain;
  for (int col = 0; col < used; ++col) {
    const uint8_t* cell = cells + col * 2;
    const CellStyle style = StyleFor(cell[1], depth);
    if (!(style == current)) {
      out += SgrFor(style, depth == ColourDepth::Direct);
      current = style;
    }
    text::AppendUtf8(out, style.invisible ? U' ' : text::Cp437ToUnicode(cell[0]));
  }
  // Reset before the line end, so that no colour reaches the next line or the prompt.
  if (!(current == plain)) out += "\x1b[0m";
  // The terminal is back in the user's modes, which turn a line feed into CR LF.
  out += '\n';
}

}  // namespace

std::string ExitDump(const uint8_t* screen, uint8_t cursor_row, ColourDepth depth, int width,
                     std::string_view scrolled) {
  std::string out;
  for (size_t at = 0; at + BytesPerRow <= scrolled.size(); at += BytesPerRow)
    AppendLine(out, reinterpret_cast<const uint8_t*>(scrolled.data() + at), depth, width);
  const uint8_t rows = DumpRowCount(screen, cursor_row);
  for (int row = 1; row <= rows; ++row) AppendLine(out, screen + CellOffset(1, row), depth, width);
  return out;
}

}  // namespace quilmark::platform::terminal

#include "platform/terminal/row_fit.h"

namespace quilmark::platform::terminal {
namespace {

// Characters that show nothing on the PC.
constexpr bool IsBlank(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

bool BlankInOneAttribute(const uint8_t* row) {
  for (int col = 0; col < FitColumns; ++col) {
    if (!IsBlank(row[col * 2]) || row[col * 2 + 1] != row[1]) return false;
  }
  return true;
}

// Rows that cannot be left out now: not blank in one attribute, or the cursor's.
std::bitset<FitRows> Occupied(const uint8_t* screen, int cursor_row) {
  std::bitset<FitRows> occupied;
  for (int row = 0; row < FitRows; ++row)
    occupied[row] = row == cursor_row || !BlankInOneAttribute(screen + row * FitColumns * 2);
  return occupied;
}

// The bottom-most row that may be left out, preferring one never shown at this size;
// -1 for none.
int NextToDrop(const RowFit& fit, const std::bitset<FitRows>& occupied) {
  int fallback = -1;
  for (int row = FitRows - 1; row >= 0; --row) {
    if (fit.held[row] || occupied[row] || fit.dropped[row]) continue;
    if (!fit.shown_once[row]) return row;
    if (fallback < 0) fallback = row;
  }
  // Only rows that were shown blank are left: leaving one out moves nothing that ever
  // showed more than blanks.
  return fallback;
}

}  // namespace

bool FitRowsTo(RowFit& fit, const uint8_t* screen, int cursor_row, int terminal_rows) {
  const std::bitset<FitRows> occupied = Occupied(screen, cursor_row);
  fit.held |= occupied;
  RowFit next = fit;
  if (terminal_rows != next.terminal_rows) {
    next.terminal_rows = terminal_rows;
    next.shown_once.reset();
    next.dropped.reset();
  }
  next.dropped &= ~next.held;  // a row left out that holds something now comes back
  const int lacking = FitRows - terminal_rows;
  while (int(next.dropped.count()) < lacking) {
    const int row = NextToDrop(next, occupied);
    if (row < 0) return false;
    next.dropped[row] = true;
  }
  next.count = 0;
  for (int row = 0; row < FitRows; ++row) {
    if (next.dropped[row]) continue;
    next.shown_once[row] = true;
    next.screen_row[next.count++] = uint8_t(row);
  }
  fit = next;
  return true;
}

void NoteHeld(RowFit& fit, const uint8_t* screen, int cursor_row) {
  fit.held |= Occupied(screen, cursor_row);
}

int RowsNeeded(const RowFit& fit, const uint8_t* screen, int cursor_row) {
  return int((fit.held | Occupied(screen, cursor_row)).count());
}

int ScreenRowFor(const RowFit& fit, int terminal_row) {
  if (fit.count == 0 || terminal_row < 0) return terminal_row;
  if (terminal_row < fit.count) return fit.screen_row[terminal_row];
  return terminal_row + (FitRows - fit.count);
}

}  // namespace quilmark::platform::terminal

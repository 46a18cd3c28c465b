#pragma once
// Which screen rows a terminal with fewer rows than the page shows. Rows that hold only
// blanks in one attribute are left out, from the bottom up, until the rest fits; the
// rows shown keep their order. The choice is sticky so that nothing jumps while the
// program runs: a row that has ever held anything is never left out, and at one
// terminal size a row once shown stays shown. Pure: screen bytes in, a table out.
#include <bitset>
#include <cstdint>

namespace quilmark::platform::terminal {

constexpr int FitColumns = 80, FitRows = 25;

struct RowFit {
  std::bitset<FitRows> held;         // rows that have held text, colours or the cursor, this run
  int terminal_rows = 0;             // the size the choice below was made for
  std::bitset<FitRows> shown_once;   // rows shown at that size
  std::bitset<FitRows> dropped;      // rows left out now
  int count = 0;                     // rows shown
  uint8_t screen_row[FitRows] = {};  // terminal row (0-based) -> screen row (0-based)
};

// SCREEN holds FitRows rows of FitColumns cells, character then attribute; CURSOR_ROW is
// 0-based. Chooses the rows for a terminal of TERMINAL_ROWS rows. False when the page
// does not fit: fewer rows could be left out than the terminal lacks. FIT is then left
// as it was chosen last, except that what the screen holds now is noted as held.
bool FitRowsTo(RowFit& fit, const uint8_t* screen, int cursor_row, int terminal_rows);

// Notes what the screen holds now as held, without choosing rows (the page is not shown).
void NoteHeld(RowFit& fit, const uint8_t* screen, int cursor_row);

// The rows the page needs at least as it stands: all but those that could be left out.
int RowsNeeded(const RowFit& fit, const uint8_t* screen, int cursor_row);

// The screen row (0-based) that terminal row TERMINAL_ROW (0-based) shows; rows below
// the page map to themselves.
int ScreenRowFor(const RowFit& fit, int terminal_row);

}  // namespace quilmark::platform::terminal

#pragma once
// What the program leaves on the terminal's normal screen when it ends: the final
// console content from row 1 down to the row that the closing page, an error line or
// a "^C" needs, each row as a line in its colours. Pure: screen bytes in, bytes out.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/style.h"

namespace quilmark::platform::terminal {

// SCREEN holds 25 rows of 80 cells, character then attribute. The dump covers rows 1
// to the lower of 25 and max(CURSOR_ROW - 1, the last row that is not blank in the
// console's own attribute). Returns that last row, 0 for none.
uint8_t DumpRowCount(const uint8_t* screen, uint8_t cursor_row);

// SGR sequence that selects STYLE from the terminal's defaults ("\x1b[0;...m"); with
// DIRECT its colours as the PC's RGB values.
std::string SgrFor(const CellStyle& style, bool direct = false);

// The rows as UTF-8 lines with SGR sequences, each line ended by a reset when it
// changed the rendition, then a line feed, written to a terminal that turns it into
// CR LF. A line stops at its last cell that shows more than the terminal's background
// (blanks in the console's attribute at its end are left out; painted ones, black too,
// are kept) and at WIDTH cells, the terminal's width, so that no line wraps; a WIDTH of
// 0 or less means 80. SCROLLED holds whole rows that the console scrolled off above
// the screen: each is a line before the screen's.
std::string ExitDump(const uint8_t* screen, uint8_t cursor_row, ColourDepth depth, int width,
                     std::string_view scrolled = {});

}  // namespace quilmark::platform::terminal

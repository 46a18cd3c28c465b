#pragma once
// The page left on the console when the program ends: the maker's details beside an
// emblem, a distribution notice and a notice about the maker's other programs.
#include <string>
#include <string_view>
#include <vector>

namespace quilmark::app {

void ShowClosingPage();
// Line ROW (1-20) of the page, in code page 437, at most 79 characters.
std::string ClosingPageLine(int row);
// The page's lines for a console COLUMNS wide (1-80): where a text does not fit, it
// wraps at a word (the notices as one text each) and the emblem's legend goes below the
// emblem; the drawing is left to be cut at the edge. The 20 lines above where all fits.
std::vector<std::string> ClosingPageLines(int columns);
// TEXT in lines of at most FIRST columns, then COLUMNS, broken at blanks (those at a
// break are dropped); a word longer than a whole line is cut where the line ends.
std::vector<std::string> WrapAtWords(std::string_view text, int first, int columns);

}  // namespace quilmark::app

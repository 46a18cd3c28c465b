#pragma once
// The page left on the console when the program ends: the maker's details beside an
// emblem, a distribution notice and a notice about the maker's other programs.
#include <string>

namespace quilmark::app {

void ShowClosingPage();
// Line ROW (1-20) of the page, in code page 437, at most 79 characters.
std::string ClosingPageLine(int row);

}  // namespace quilmark::app

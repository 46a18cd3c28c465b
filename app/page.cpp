/*
 * Draws the fixed parts of the page straight onto the screen, from constant texts with their
 * positions. The frame comes first because it clears the rows that the help text and the prompt
 * are then written on. Colours are read at each call, so the scheme must be selected beforehand.
 */
#include "app/page.h"

#include "app/colour_scheme.h"
#include "screen/direct_video.h"
#include "screen/regions.h"

namespace quilmark::app {
namespace {

constexpr const char* Title = "Quilmark v2.00";
constexpr const char* KeyHelp = "AltD=Clear name field   ESC=Exit program";
// A character of code page 437.
constexpr uint8_t UpperHalfBlock = 223;

// Positions count from 1, column before row.
struct PlacedText {
  int column, row;
  const char* text;
};

// The help text, the coding rules and the letter table, blanks exactly as shown.
constexpr PlacedText PageTexts[] = {
    {2, 5, "The soundex system is a method of representing names based on how they sound"},
    {2, 6, "rather than spelling.  In the 1930's, the soundex system was used to index"},
    {2, 7, "previous U.S. censuses.  A soundex code is four characters long.  Each one"},
    {2, 8, "begins with a letter followed by three numbers.  The letter in the code is"},
    {2, 9, "the first letter of the person's name.  The numbers are assigned based on"},
    {2, 10, "the remaining letters in the person's name like this:"},
    {35, 12, "Letters A,E,H,I,O,U,W, and Y aren't used."},
    {35, 13, "Side by side letters that have the same"},
    {35, 14, "value are only coded one time.  If all of"},
    {35, 15, "the letters in the name were used before"},
    {35, 16, "three numbers are found, zeros are added."},
    {5, 12, "1 = B,F,P,V"},
    {5, 13, "2 = C,G,J,K,Q,S,X,Z"},
    {5, 14, "3 = D,T"},
    {5, 15, "4 = L"},
    {5, 16, "5 = M,N"},
    {5, 17, "6 = R"},
};

constexpr const char* Prompt = "Type the name to convert and press ENTER:";

}  // namespace

void DrawPageFrame(const text::Text& title, const text::Text& row24, const text::Text& row25) {
  const ColourScheme& c = Colours;
  // This clears row 24 too, so the bottom bar has to be painted after it.
  screen::ClearRegion(1, 3, 80, 24, c.ClrBlue, c.ClrBlue);
  screen::ClearRegion(1, 1, 80, 1, c.TitleFg, c.TitleBg);
  screen::ClearRegion(1, 24, 80, 25, c.StatusFg, c.StatusBg);
  // The block fills the upper half of each cell with the foreground and leaves the lower half in
  // the background, which gives a band half a row high.
  screen::PutText(1, 2, c.ClrLightGray, c.ClrBlue, screen::RepeatChar(80, UpperHalfBlock));
  screen::PutText(2, 1, c.TitleFg, c.TitleBg, PageText(title));
  screen::PutText(2, 24, c.StatusFg, c.StatusBg, PageText(row24));
  screen::PutText(2, 25, c.StatusFg, c.StatusBg, PageText(row25));
}

void DrawPage() {
  DrawPageFrame(Title, "", KeyHelp);
  for (const PlacedText& t : PageTexts)
    screen::PutText(t.column, t.row, Colours.ClrLightGray, Colours.ClrBlue, t.text);
}

void DrawPrompt() {
  // The 41 characters fill columns 2 to 42, which leaves one blank before the name field at column
  // 44.
  screen::PutText(PromptColumn, PromptRow, Colours.ClrLightGray, Colours.ClrBlue, Prompt);
}

}  // namespace quilmark::app

#include "app/closing_page.h"

#include <string>

#include "app/colour_scheme.h"
#include "app/main_program.h"
#include "platform/platform.h"
#include "screen/adapter_detection.h"
#include "screen/regions.h"
#include "text/codepage.h"

namespace quilmark::app {
namespace {

// A piece of a closing-page line: its row, its first column and its text (UTF-8 here,
// code page 437 on the console).
struct Piece {
  int row, column;
  const char* text;
};

constexpr int LineCount = 20;

constexpr Piece Pieces[] = {
    {1, 1, "Quilmark Data Works"},
    {2, 1, "1207 Harrow Lane, Suite 4"},
    {3, 1, "Fenwick Hollow, OR 97999"},
    {5, 1, "      Home: (541) 555-0142"},
    {6, 1, "       BBS: (541) 555-0187 V.32bis"},
    {7, 1, "    Online: qmark.example.org"},
    {8, 1, "     Forum: forum.example.org"},
    {9, 1, "    E-mail: support@quilmark.example.com"},
    {11, 1, "This program may be copied and shared freely, provided it is passed on whole,"},
    {12, 1, "unchanged and free of charge, with this notice.  It comes with no warranty of"},
    {13, 1, "any kind; you use it at your own risk."},
    {15, 1, "Quilmark Data Works also makes tools for family historians and record clerks:"},
    {16, 1, "indexers for parish registers, census extract sorters, a name-variant finder"},
    {17, 1, "and a surname frequency counter.  Write, call or send e-mail for a list of"},
    {18, 1, "current versions.  Registered users receive printed manuals and news of"},
    {19, 1, "updates by post."},
    // The emblem: a quill's mark, a tall box with a wing, crossed by two strokes.
    {1, 51, "╔═════════╗"},
    {2, 45, "┌─────╢ o     o ║"},
    {2, 76, "(R)"},
    {3, 43, "══╪═════╬═════════╬══════════════════"},
    {4, 45, "│     ║    o    ║"},
    {4, 64, "Quilmark Works"},
    {5, 45, "│     ║  o   o  ║"},
    {5, 64, "Soundex tools"},
    {6, 45, "└─────╨─────────╜"},
    {6, 64, "since 1991"},
    {7, 43, "──────╥─────────╥────────────────────"},
    {8, 49, "╚══o═══o══╝"},
    {8, 64, "Genealogy"},
};

struct Region {
  uint8_t left, top, right, bottom;
  uint8_t ColourScheme::*foreground;
};

// Painted in this order on a colour screen; the emblem's boxes come last.
constexpr Region Regions[] = {
    {1, 1, 36, 3, &ColourScheme::ClrLightCyan},      // name and postal address
    {13, 5, 36, 5, &ColourScheme::ClrLightGreen},    // home telephone
    {13, 6, 36, 6, &ColourScheme::ClrYellow},        // bulletin board
    {13, 7, 30, 7, &ColourScheme::ClrLightRed},      // first online identifier
    {13, 8, 30, 8, &ColourScheme::ClrLightBlue},     // second online identifier
    {13, 9, 40, 9, &ColourScheme::ClrLightMagenta},  // e-mail
    {1, 11, 80, 13, &ColourScheme::ClrBrown},        // distribution notice
    {1, 15, 80, 19, &ColourScheme::ClrGreen},        // other programs
    {42, 3, 79, 3, &ColourScheme::ClrLightBlue},     // upper stroke
    {42, 7, 79, 7, &ColourScheme::ClrLightBlue},     // lower stroke
    {45, 1, 61, 6, &ColourScheme::ClrCyan},          // upper box
    {49, 7, 59, 8, &ColourScheme::ClrCyan},          // lower box
};

}  // namespace

std::string ClosingPageLine(int row) {
  std::string line;
  for (const Piece& p : Pieces) {
    if (p.row != row) continue;
    std::string bytes;
    text::Utf8ToCp437Exact(p.text, bytes);
    if (line.size() < size_t(p.column - 1)) line.resize(size_t(p.column - 1), ' ');
    line.replace(size_t(p.column - 1), bytes.size(), bytes);
  }
  return line;
}

void ShowClosingPage() {
  platform::ClearScreen();
  for (int row = 1; row <= LineCount; ++row) {
    platform::ConsoleWrite(ClosingPageLine(row));
    platform::ConsoleWriteLn();
  }
  if (screen::IsColourScreen()) {
    for (const Region& r : Regions)
      screen::PaintAttr(r.left, r.top, r.right, r.bottom, Colours.*r.foreground, Colours.ClrBlack);
  }
  platform::SetTextAttr(SavedTextAttr);
}

}  // namespace quilmark::app

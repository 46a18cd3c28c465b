#include "app/closing_page.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/colour_scheme.h"
#include "app/main_program.h"
#include "platform/platform.h"
#include "screen/adapter_detection.h"
#include "screen/regions.h"
#include "text/codepage.h"

namespace quilmark::app {
namespace {

// How a piece of the page meets a console narrower than the page.
enum class Fit : uint8_t {
  Cut,     // drawing: cut at the edge
  Wrap,    // text: wraps at a word; further lines start at the piece's hang column
  Legend,  // the emblem's legend: beside the emblem where all of it fits, else below it
};

// A piece of a closing-page line: its row, its first column and its text (UTF-8 here,
// code page 437 on the console).
struct Piece {
  int row, column;
  const char* text;
  Fit fit = Fit::Cut;
  int hang = 1;
};

constexpr int LineCount = 20;
constexpr int ValueColumn = 13;  // where each labelled value begins

constexpr Piece Pieces[] = {
    {1, 1, "Quilmark Data Works", Fit::Wrap},
    {2, 1, "1207 Harrow Lane, Suite 4", Fit::Wrap},
    {3, 1, "Fenwick Hollow, OR 97999", Fit::Wrap},
    {5, 1, "      Home: (541) 555-0142", Fit::Wrap, ValueColumn},
    {6, 1, "       BBS: (541) 555-0187 V.32bis", Fit::Wrap, ValueColumn},
    {7, 1, "    Online: qmark.example.org", Fit::Wrap, ValueColumn},
    {8, 1, "     Forum: forum.example.org", Fit::Wrap, ValueColumn},
    {9, 1, "    E-mail: support@quilmark.example.com", Fit::Wrap, ValueColumn},
    {11, 1, "This program may be copied and shared freely, provided it is passed on whole,",
     Fit::Wrap},
    {12, 1, "unchanged and free of charge, with this notice.  It comes with no warranty of",
     Fit::Wrap},
    {13, 1, "any kind; you use it at your own risk.", Fit::Wrap},
    {15, 1,
     "Quilmark Data Works also makes tools for family historians and record clerks:", Fit::Wrap},
    {16, 1, "indexers for parish registers, census extract sorters, a name-variant finder",
     Fit::Wrap},
    {17, 1, "and a surname frequency counter.  Write, call or send e-mail for a list of",
     Fit::Wrap},
    {18, 1, "current versions.  Registered users receive printed manuals and news of", Fit::Wrap},
    {19, 1, "updates by post.", Fit::Wrap},
    // The emblem: a quill's mark, a tall box with a wing, crossed by two strokes.
    {1, 51, "╔═════════╗"},
    {2, 45, "┌─────╢ o     o ║"},
    {2, 76, "(R)"},
    {3, 43, "══╪═════╬═════════╬══════════════════"},
    {4, 45, "│     ║    o    ║"},
    {4, 64, "Quilmark Works", Fit::Legend},
    {5, 45, "│     ║  o   o  ║"},
    {5, 64, "Soundex tools", Fit::Legend},
    {6, 45, "└─────╨─────────╜"},
    {6, 64, "since 1991", Fit::Legend},
    {7, 43, "──────╥─────────╥────────────────────"},
    {8, 49, "╚══o═══o══╝"},
    {8, 64, "Genealogy", Fit::Legend},
};

// The notices: rows that read as one text, wrapped as one where a row does not fit.
struct Paragraph {
  int first, last;
};
constexpr Paragraph Paragraphs[] = {{11, 13}, {15, 19}};

// A legend moved below the emblem goes under its left edge, after the maker's details.
constexpr int LegendBelowColumn = 43, LegendBelowAfterRow = 9;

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

std::string Cp437(const char* utf8) {
  std::string bytes;
  text::Utf8ToCp437Exact(utf8, bytes);
  return bytes;
}

int Width(const Piece& p) { return int(Cp437(p.text).size()); }
bool Fits(const Piece& p, int columns) { return p.column + Width(p) - 1 <= columns; }

void Place(std::string& line, int column, const std::string& bytes) {
  if (line.size() < size_t(column - 1)) line.resize(size_t(column - 1), ' ');
  line.replace(size_t(column - 1), bytes.size(), bytes);
}

const Paragraph* ParagraphAt(int row) {
  for (const Paragraph& p : Paragraphs)
    if (row >= p.first && row <= p.last) return &p;
  return nullptr;
}

bool LegendFits(int columns) {
  for (const Piece& p : Pieces)
    if (p.fit == Fit::Legend && !Fits(p, columns)) return false;
  return true;
}

// The page laid out for a console of some width: its lines, and the lines (0-based)
// each row of the full page became, which its regions follow.
struct Layout {
  std::vector<std::string> lines;
  int first[LineCount + 1] = {}, last[LineCount + 1] = {};
};

// Appends LINES as the lines row FIRST to row LAST of the full page became.
void Append(Layout& page, int first, int last, const std::vector<std::string>& lines) {
  for (int row = first; row <= last; ++row) {
    page.first[row] = int(page.lines.size());
    page.last[row] = int(page.lines.size() + lines.size()) - 1;
  }
  page.lines.insert(page.lines.end(), lines.begin(), lines.end());
}

// The legend lines, each on a line of its own below the emblem, or from column 1 where
// they do not fit there either.
std::vector<std::string> LegendBelow(int columns) {
  int column = LegendBelowColumn;
  for (const Piece& p : Pieces)
    if (p.fit == Fit::Legend && column + Width(p) - 1 > columns) column = 1;
  std::vector<std::string> lines;
  for (const Piece& p : Pieces) {
    if (p.fit != Fit::Legend) continue;
    const int room = columns - column + 1;
    for (const std::string& part : WrapAtWords(Cp437(p.text), room, room)) {
      lines.emplace_back();
      Place(lines.back(), column, part);
    }
  }
  return lines;
}

Layout LayOut(int columns) {
  Layout page;
  const bool legend_beside = LegendFits(columns);
  for (int row = 1; row <= LineCount; ++row) {
    if (const Paragraph* para = ParagraphAt(row)) {
      bool fits = true;
      std::string text;
      for (const Piece& p : Pieces) {
        if (p.row < para->first || p.row > para->last) continue;
        fits = fits && Fits(p, columns);
        text += (text.empty() ? "" : " ") + Cp437(p.text);
      }
      if (!fits) {
        Append(page, para->first, para->last, WrapAtWords(text, columns, columns));
        row = para->last;
        continue;
      }
    }
    std::vector<std::string> lines(1);
    for (const Piece& p : Pieces) {
      if (p.row != row || (p.fit == Fit::Legend && !legend_beside)) continue;
      if (p.fit != Fit::Wrap || Fits(p, columns)) {
        Place(lines[0], p.column, Cp437(p.text));
        continue;
      }
      const int hang = p.hang <= columns ? p.hang : 1;
      const std::vector<std::string> parts =
          WrapAtWords(Cp437(p.text), columns - p.column + 1, columns - hang + 1);
      for (size_t i = 0; i < parts.size(); ++i) {
        if (i == lines.size()) lines.emplace_back();
        Place(lines[i], i == 0 ? p.column : hang, parts[i]);
      }
    }
    Append(page, row, row, lines);
    if (row == LegendBelowAfterRow && !legend_beside) {
      const std::vector<std::string> legend = LegendBelow(columns);
      page.lines.insert(page.lines.end(), legend.begin(), legend.end());
    }
  }
  return page;
}

}  // namespace

std::vector<std::string> WrapAtWords(std::string_view text, int first, int columns) {
  std::vector<std::string> lines;
  size_t pos = 0;
  for (int room = first < 1 ? 1 : first; pos < text.size(); room = columns < 1 ? 1 : columns) {
    size_t end = text.size();
    if (end - pos > size_t(room)) {
      // The last blank that ends a line of words within ROOM; none: the word is cut.
      end = pos + size_t(room);
      const size_t blank = text.rfind(' ', end);
      const size_t word = blank == std::string_view::npos || blank <= pos
                              ? std::string_view::npos
                              : text.find_last_not_of(' ', blank);
      if (word != std::string_view::npos && word >= pos) end = word + 1;
    }
    lines.emplace_back(text.substr(pos, end - pos));
    pos = text.find_first_not_of(' ', end);
    if (pos == std::string_view::npos) break;
  }
  return lines;
}

std::string ClosingPageLine(int row) {
  std::string line;
  for (const Piece& p : Pieces)
    if (p.row == row) Place(line, p.column, Cp437(p.text));
  return line;
}

std::vector<std::string> ClosingPageLines(int columns) { return LayOut(columns).lines; }

void ShowClosingPage() {
  platform::ClearScreen();
  const Layout page = LayOut(platform::WindowColumns());
  const bool colour = screen::IsColourScreen();
  for (int line = 0; line < int(page.lines.size()); ++line) {
    platform::ConsoleWrite(page.lines[size_t(line)]);
    // Each region is painted once its last line is written, before a narrow console's
    // longer page can scroll it away; regions that overlap end on the same row, so they
    // still lie over each other in the order of the table.
    for (const Region& r : Regions) {
      if (!colour || page.last[r.bottom] != line) continue;
      const int top = platform::WhereY() - (line - page.first[r.top]);
      screen::PaintAttr(r.left, uint8_t(top < 1 ? 1 : top), r.right, platform::WhereY(),
                        Colours.*r.foreground, Colours.ClrBlack);
    }
    platform::ConsoleWriteLn();
  }
  platform::SetTextAttr(SavedTextAttr);
}

}  // namespace quilmark::app

/*
 * Checks byte for byte what CursorMove and Renditions::Change produce, so a longer but equivalent
 * sequence also fails. Two builders supply capability strings in terminfo's parameter language,
 * and table-driven tests run the code over them without opening a terminal. The first test covers
 * cursor moves, the second combined rendition changes in colour, mono and direct colour, and the
 * last the fallback to an entry's own sequences. Expected strings hold the parameters already
 * filled in.
 */
#include "platform/terminal/sequences.h"

#include <gtest/gtest.h>

using namespace quilmark;

namespace quilmark::platform::terminal {
namespace {

// The entries of two terminals as terminfo has them: xterm-256color, and vt100 (no
// absolute column or row moves, no colours, padding).
TerminalCaps Xterm() {
  TerminalCaps c;
  // %i makes both parameters 1-based, so row 19, column 43 comes out as 20;44.
  c.cup = "\x1b[%i%p1%d;%p2%dH";
  c.hpa = "\x1b[%i%p1%dG";
  c.vpa = "\x1b[%i%p1%dd";
  c.cuf = "\x1b[%p1%dC";
  c.cub = "\x1b[%p1%dD";
  c.cuu = "\x1b[%p1%dA";
  c.cud = "\x1b[%p1%dB";
  c.cuf1 = "\x1b[C";
  c.cub1 = "\b";
  c.cuu1 = "\x1b[A";
  c.cr = "\r";
  c.sgr0 = "\x1b(B\x1b[m";
  // Three ranges: below 8 gives 3n, 8 to 15 gives 9 and n-8, the rest 38;5;n. Colour 11 thus
  // becomes 93, which the yellow case below expects.
  c.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.colours = 256;
  return c;
}

TerminalCaps Vt100() {
  TerminalCaps c;
  c.cup = "\x1b[%i%p1%d;%p2%dH$<5>";
  c.cuf = "\x1b[%p1%dC";
  c.cub = "\x1b[%p1%dD";
  c.cuu = "\x1b[%p1%dA";
  c.cud = "\x1b[%p1%dB";
  c.cuf1 = "\x1b[C$<2>";
  c.cub1 = "\b";
  c.cuu1 = "\x1b[A$<2>";
  c.cr = "\r";
  c.sgr0 = "\x1b[m\x0f$<2>";
  // The string ends in a character-set shift and padding after the SGR part; the mono cases
  // require that neither stops the entry from counting as combined, nor shows up in the output.
  c.sgr = "\x1b[0%?%p1%p6%|%t;1%;%?%p2%t;4%;%?%p1%p3%|%t;7%;%?%p4%t;5%;m%?%p9%t\x0e%e\x0f%;$<2>";
  return c;
}

// Length decides, and ties matter too: from column 70 to 30, the relative \x1b[40D is as long as
// the expected \x1b[31G, so the absolute form must win. On vt100, column 120 to 3 goes by carriage
// return plus three right, 5 bytes against 6 for \x1b[117D.
TEST(CursorMove, TakesTheShortestFormTheTerminalHas) {
  const TerminalCaps xterm = Xterm(), vt100 = Vt100();
  struct Case {
    const TerminalCaps& caps;
    int from_row, from_col, row, col;
    const char* bytes;
  } cases[] = {
      {xterm, -1, -1, 19, 43, "\x1b[20;44H"},  // from nowhere known
      {xterm, 19, 43, 19, 43, ""},
      {xterm, 19, 44, 19, 43, "\b"},
      {xterm, 19, 50, 19, 43, "\x1b[7D"},
      {xterm, 19, 40, 19, 43, "\x1b[3C"},
      {xterm, 19, 40, 19, 0, "\r"},
      {xterm, 19, 40, 19, 2, "\x1b[3G"},
      {vt100, 19, 120, 19, 3, "\r\x1b[3C"},
      {xterm, 19, 70, 19, 30, "\x1b[31G"},
      {xterm, 21, 43, 19, 43, "\x1b[2A"},
      {xterm, 20, 43, 19, 43, "\x1b[A"},
      {xterm, 10, 43, 19, 43, "\x1b[9B"},
      {xterm, 10, 43, 21, 1, "\x1b[22;2H"},
      {xterm, 10, 1, 12, 1, "\x1b[2B"},
      {xterm, 3, 70, 21, 30, "\x1b[22;31H"},
      // Without hpa and vpa; padding never goes out.
      {vt100, 19, 48, 21, 1, "\x1b[22;2H"},
      {vt100, 19, 48, 21, 0, "\x1b[2B\r"},
      {vt100, 19, 48, 19, 49, "\x1b[C"},
      {vt100, -1, -1, 0, 0, "\x1b[1;1H"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CursorMove(c.caps, c.from_row, c.from_col, c.row, c.col), c.bytes)
        << c.from_row << "," << c.from_col << " -> " << c.row << "," << c.col;
  }
}

TEST(Renditions, OneCombinedSequenceOnlyWhereTheRenditionChanges) {
  TerminalCaps direct_xterm = Xterm();
  direct_xterm.direct = true;
  const TerminalCaps xterm = Xterm(), vt100 = Vt100();
  // Renditions keeps a reference to its capabilities, so these must be named objects that outlive
  // it, not temporaries.
  const Renditions colour(xterm), mono(vt100), direct(direct_xterm);
  // The tables below assume the combined form, so the test stops here if it was not chosen.
  ASSERT_TRUE(colour.Combined());
  ASSERT_TRUE(direct.Combined());
  ASSERT_TRUE(mono.Combined());
  const CellStyle grey_on_black{7, 0}, yellow_on_black{11, 0}, white_on_blue{15, 4},
      bright_blinking{9, 1, false, true}, plain{}, bold{DefaultColour, DefaultColour, true},
      reverse_blink{DefaultColour, DefaultColour, false, true, false, true};
  struct Case {
    const Renditions& r;
    const CellStyle* from;
    CellStyle to;
    const char* bytes;
  } cases[] = {
      {colour, nullptr, grey_on_black, "\x1b[0;37;40m"},
      {colour, &grey_on_black, grey_on_black, ""},
      {colour, &grey_on_black, yellow_on_black, "\x1b[93m"},
      {colour, &yellow_on_black, white_on_blue, "\x1b[97;44m"},
      {colour, &white_on_blue, bright_blinking, "\x1b[5;91;41m"},
      {colour, &bright_blinking, white_on_blue, "\x1b[0;97;44m"},  // blink off: reset
      {colour, &white_on_blue, plain, "\x1b[0m"},
      {mono, nullptr, plain, "\x1b[0m"},
      {mono, &plain, bold, "\x1b[1m"},
      {mono, &bold, reverse_blink, "\x1b[0;5;7m"},
      // Direct colour: the same changes, each colour as the PC's RGB value.
      {direct, nullptr, grey_on_black, "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
      {direct, &grey_on_black, yellow_on_black, "\x1b[38;2;255;255;85m"},
      {direct, &yellow_on_black, white_on_blue, "\x1b[38;2;255;255;255;48;2;0;0;170m"},
      {direct, &white_on_blue, plain, "\x1b[0m"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.r.Change(c.from, c.to), c.bytes) << c.bytes;
}

TEST(Renditions, AnEntryWhoseColoursAreNotPlainSgrGetsItsOwnSequences) {
  TerminalCaps odd = Xterm();
  odd.setaf = "\x1b[=%p1%dF";  // not SGR
  odd.sgr = "\x1b[0%?%p6%t;1%;m";
  odd.colours = 8;
  const Renditions r(odd);
  EXPECT_FALSE(r.Combined());
  // The attributes go first because their sequence starts with a reset, 0, which would wipe
  // colours sent before it.
  EXPECT_EQ(r.Change(nullptr, CellStyle{1, 4, true}), "\x1b[0;1m\x1b[=1F\x1b[44m");
}

}  // namespace
}  // namespace quilmark::platform::terminal

/*
 * Checks how attribute bytes turn into terminal colours and renditions, with no terminal needed.
 * The first test pins the colour renumbering by itself; the second runs a table of attribute and
 * depth pairs through StyleFor, whose colour rows rest on that renumbering. The tests share no
 * state, and a failed expectation does not stop the remaining rows.
 */
#include "platform/terminal_style.h"

#include <gtest/gtest.h>

namespace platform::terminal {
namespace {

TEST(AnsiColour, SwapsTheBlueAndRedBits) {
  // Indexed by PC colour. Blue is bit 0 and red bit 2, so 1 and 4 trade places, as do 3 and 6; 0,
  // 2, 5 and 7 have both bits equal and stay put.
  const uint8_t ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (uint8_t pc = 0; pc < 8; ++pc) EXPECT_EQ(AnsiColour(pc), ansi[pc]) << "PC colour " << int(pc);
}

TEST(StyleFor, MapsEachAttributeForItsTerminal) {
  using D = ColourDepth;
  constexpr int16_t Def = DefaultColour;
  struct Case {
    // Bits 0-3 are the foreground, 4-6 the background, 7 blink: 96h blinks, with PC 6 (ANSI 3) on
    // PC 1 (ANSI 4).
    uint8_t attr;
    D depth;
    // Filled by position, so the rows depend on the field order of CellStyle; swapping two bools
    // there would still compile.
    CellStyle style;  // fg, bg, bold, blink, underline, reverse, invisible
  } cases[] = {
      // The console's own colours are the terminal's own.
      {0x07, D::Sixteen, {Def, Def, false, false, false, false, false}},
      {0x87, D::Sixteen, {Def, Def, false, true, false, false, false}},
      {0x07, D::Eight, {Def, Def, false, false, false, false, false}},
      // Yellow on blue: PC 14 is bright brown (ANSI 3 + 8), PC 1 blue is ANSI 4.
      {0x1E, D::Sixteen, {11, 4, false, false, false, false, false}},
      {0x1E, D::Eight, {3, 4, true, false, false, false, false}},
      {0x4C, D::Sixteen, {9, 1, false, false, false, false, false}},
      {0x0F, D::Sixteen, {15, 0, false, false, false, false, false}},
      {0x70, D::Sixteen, {0, 7, false, false, false, false, false}},
      {0x01, D::Sixteen, {4, 0, false, false, false, false, false}},
      {0x35, D::Eight, {5, 6, false, false, false, false, false}},
      {0x96, D::Sixteen, {3, 4, false, true, false, false, false}},
      {0x00, D::Sixteen, {0, 0, false, false, false, false, false}},
      // The monochrome adapter: renditions, never colours.
      {0x07, D::Mono, {Def, Def, false, false, false, false, false}},
      {0x0F, D::Mono, {Def, Def, true, false, false, false, false}},
      {0x70, D::Mono, {Def, Def, false, false, false, true, false}},
      {0x78, D::Mono, {Def, Def, true, false, false, true, false}},
      {0xF0, D::Mono, {Def, Def, false, true, false, true, false}},
      {0x01, D::Mono, {Def, Def, false, false, true, false, false}},
      {0x09, D::Mono, {Def, Def, true, false, true, false, false}},
      {0x87, D::Mono, {Def, Def, false, true, false, false, false}},
      {0x1E, D::Mono, {Def, Def, true, false, false, false, false}},
      {0x16, D::Mono, {Def, Def, false, false, false, false, false}},
      {0x00, D::Mono, {Def, Def, false, false, false, false, true}},
      {0x08, D::Mono, {Def, Def, false, false, false, false, true}},
      {0x80, D::Mono, {Def, Def, false, false, false, false, true}},
      {0x88, D::Mono, {Def, Def, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    const CellStyle got = StyleFor(c.attr, c.depth);
    // Whole styles are compared, so the message spells out each field. std::hex persists in the
    // stream, hence std::dec before the colours.
    EXPECT_TRUE(got == c.style) << "attribute " << std::hex << int(c.attr) << " depth "
                                << int(c.depth) << ": fg " << std::dec << got.fg << " bg " << got.bg
                                << " bold " << got.bold << " blink " << got.blink << " underline "
                                << got.underline << " reverse " << got.reverse << " invisible "
                                << got.invisible;
  }
}

}  // namespace
}  // namespace platform::terminal

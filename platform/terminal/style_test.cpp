#include "platform/terminal/style.h"

#include <gtest/gtest.h>

using namespace quilmark;

namespace quilmark::platform::terminal {
namespace {

TEST(AnsiColour, SwapsTheBlueAndRedBits) {
  const uint8_t ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (uint8_t pc = 0; pc < 8; ++pc) EXPECT_EQ(AnsiColour(pc), ansi[pc]) << "PC colour " << int(pc);
}

// Each attribute on the live page and on the normal screen after the program. The two
// differ only in the console's own attribute on a colour terminal.
TEST(StyleFor, MapsEachAttributeForItsTerminal) {
  using D = ColourDepth;
  constexpr int16_t Def = DefaultColour;
  struct Case {
    uint8_t attr;
    D depth;
    CellStyle style;      // fg, bg, bold, blink, underline, reverse, invisible
    CellStyle live = {};  // where the live page differs
    bool differs = false;
  } cases[] = {
      // The console's own colours: the terminal's own after the program, light grey on
      // black while it runs.
      {0x07,
       D::Sixteen,
       {Def, Def, false, false, false, false, false},
       {7, 0, false, false, false, false, false},
       true},
      {0x87,
       D::Sixteen,
       {Def, Def, false, true, false, false, false},
       {7, 0, false, true, false, false, false},
       true},
      {0x07,
       D::Eight,
       {Def, Def, false, false, false, false, false},
       {7, 0, false, false, false, false, false},
       true},
      {0x0F, D::Eight, {7, 0, true, false, false, false, false}},
      {0x08, D::Sixteen, {8, 0, false, false, false, false, false}},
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
    const CellStyle live = LiveStyleFor(c.attr, c.depth);
    EXPECT_TRUE(live == (c.differs ? c.live : c.style))
        << "live, attribute " << std::hex << int(c.attr) << " depth " << int(c.depth) << ": fg "
        << std::dec << live.fg << " bg " << live.bg << " blink " << live.blink;
    const CellStyle got = StyleFor(c.attr, c.depth);
    EXPECT_TRUE(got == c.style) << "attribute " << std::hex << int(c.attr) << " depth "
                                << int(c.depth) << ": fg " << std::dec << got.fg << " bg " << got.bg
                                << " bold " << got.bold << " blink " << got.blink << " underline "
                                << got.underline << " reverse " << got.reverse << " invisible "
                                << got.invisible;
  }
}

// With direct colour every PC colour, as foreground and as background, goes out as the
// colour adapter's own RGB value, whatever the terminal's theme makes of its palette.
TEST(DirectColourParams, EachPcColourAsTheAdaptersOwnValue) {
  const char* rgb[16] = {"0;0;0",     "0;0;170",    "0;170;0",    "0;170;170",
                         "170;0;0",   "170;0;170",  "170;85;0",   "170;170;170",
                         "85;85;85",  "85;85;255",  "85;255;85",  "85;255;255",
                         "255;85;85", "255;85;255", "255;255;85", "255;255;255"};
  for (uint8_t pc = 0; pc < 16; ++pc) {
    const CellStyle fg = LiveStyleFor(pc, ColourDepth::Direct);
    EXPECT_EQ(DirectColourParams(fg.fg, false), std::string("38;2;") + rgb[pc])
        << "PC colour " << int(pc);
    EXPECT_FALSE(fg.bold);  // no bold standing in for bright
    if (pc >= 8) continue;
    const CellStyle bg = LiveStyleFor(uint8_t(pc << 4 | 0x0F), ColourDepth::Direct);
    EXPECT_EQ(DirectColourParams(bg.bg, true), std::string("48;2;") + rgb[pc])
        << "PC colour " << int(pc);
  }
}

}  // namespace
}  // namespace quilmark::platform::terminal

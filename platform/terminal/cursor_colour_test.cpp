#include "platform/terminal/cursor_colour.h"

#include <gtest/gtest.h>

using namespace quilmark;

namespace quilmark::platform::terminal {
namespace {

// Each terminal gets back what it had: OSC 112 where it resets, rxvt its foreground by
// its palette number, mlterm its own setting emptied; rxvt with a foreground of no
// palette number is left alone, as its colour could not come back.
TEST(CursorColourFor, GivesEachTerminalItsOwnColourBackOrLeavesItAlone) {
  constexpr char Grey[] = "\x1b]12;rgb:aa/aa/aa\x07";
  struct Case {
    const char* term;
    const char* colorfgbg;
    CursorColourMode want;
  } cases[] = {
      {"xterm-256color", nullptr, {Grey, "\x1b]112\x07", ""}},
      {"tmux-256color", "0;default;15", {Grey, "\x1b]112\x07", ""}},
      {"rxvt-unicode-256color", "0;default;15", {Grey, "\x1b]12;0\x07", ""}},
      {"rxvt-unicode", "15;0", {Grey, "\x1b]12;15\x07", ""}},
      {"rxvt", "7;xpm;0", {Grey, "\x1b]12;7\x07", ""}},
      {"rxvt-unicode-256color", "default;default", {}},
      {"rxvt-unicode-256color", nullptr, {}},  // over ssh
      {"rxvt-unicode-256color", "16;0", {}},   // no palette colour of the sixteen
      {"rxvt-unicode-256color", "123;0", {}},
      {"rxvt-unicode-256color", ";0", {}},
      {"mlterm",
       "default;default",
       {"\x1b]5379;cursor_bg_color=#aaaaaa\x07", "\x1b]5379;cursor_bg_color=\x07",
        "\x1b]10;?\x07"}},
      {"rxvtish", "0;15", {Grey, "\x1b]112\x07", ""}},  // a family is its name and its variants
  };
  for (const Case& c : cases) {
    const CursorColourMode got = CursorColourFor(c.term, c.colorfgbg);
    EXPECT_EQ(got.on, c.want.on) << c.term << " " << (c.colorfgbg ? c.colorfgbg : "(unset)");
    EXPECT_EQ(got.back, c.want.back) << c.term << " " << (c.colorfgbg ? c.colorfgbg : "(unset)");
    EXPECT_EQ(got.query, c.want.query) << c.term << " " << (c.colorfgbg ? c.colorfgbg : "(unset)");
  }
}

// The foreground the underline and bar cursors take goes light grey only with the
// terminal's own to give back, and comes back as the terminal gave it.
TEST(ForegroundCursor, SetsTheGreyOnlyWithTheColourToGiveBack) {
  const CursorColourMode m = ForegroundCursor("rgb:0000/0000/0000");
  EXPECT_EQ(m.on, "\x1b]10;rgb:aa/aa/aa\x07");
  EXPECT_EQ(m.back, "\x1b]10;rgb:0000/0000/0000\x07");
  EXPECT_TRUE(m.query.empty());
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_TRUE(ForegroundCursor(none).on.empty());
    EXPECT_TRUE(ForegroundCursor(none).back.empty());
  }
}

}  // namespace
}  // namespace quilmark::platform::terminal

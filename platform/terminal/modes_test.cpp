#include "platform/terminal/modes.h"

#include <gtest/gtest.h>

using namespace quilmark;

namespace {

using platform::terminal::CursorKeysOnly;
using platform::terminal::EnterBytes;
using platform::terminal::LeaveBytes;
using platform::terminal::ModeList;

// Modes nest: the last one entered is the first one left. ncurses enters its own; where
// ncurses cannot be called, their leave bytes are written with the others.
TEST(TerminalModes, EnteredInOrderLeftInReverse) {
  const ModeList modes = {
      {"", "<rmkx>", false},
      {"<smcup>", "<rmcup>", true},
      {"<1036 on>", "<1036 back>", false},
      {"<mouse on>", "<mouse off>", false},
  };
  EXPECT_EQ(EnterBytes(modes), "<1036 on><mouse on>");
  EXPECT_EQ(LeaveBytes(modes), "<mouse off><1036 back><rmcup><rmkx>");
  EXPECT_EQ(EnterBytes({}), "");
  EXPECT_EQ(LeaveBytes({}), "");
}

}  // namespace

// The keypad stays as the terminal has it; cursor-key mode stays as the entry sets it.
TEST(TerminalModes, KeypadTransmitWithoutItsKeypadPart) {
  const struct {
    const char* cap;
    const char* kept;
  } rows[] = {
      {"\x1b[?1h\x1b=", "\x1b[?1h"},  // xterm, screen, tmux, st, vt100 entering
      {"\x1b[?1l\x1b>", "\x1b[?1l"},  // and leaving
      {"\x1b=", ""},                  // rxvt: only the keypad
      {"\x1b>", ""},
      {"", ""},  // linux, vt220: nothing
      {"\x1b=\x1b[?1h", "\x1b[?1h"},
      {"\x1b[?1h\x1b", "\x1b[?1h\x1b"},  // a lone ESC at the end is not the keypad's
  };
  for (const auto& r : rows) EXPECT_EQ(CursorKeysOnly(r.cap), r.kept) << r.cap + 1;
}

#include "platform/terminal_modes.h"

#include <gtest/gtest.h>

namespace {

using platform::terminal::EnterBytes;
using platform::terminal::LeaveBytes;
using platform::terminal::ModeList;

// Modes nest: the last one entered is the first one left, and ncurses' own modes are
// written only where ncurses cannot be called.
TEST(TerminalModes, EnteredInOrderLeftInReverseNcursesOnlyOnTheCrashPath) {
  const ModeList modes = {
      {"", "<rmkx>", false},
      {"<smcup>", "<rmcup>", true},
      {"<1036 on>", "<1036 back>", false},
      {"<mouse on>", "<mouse off>", false},
  };
  EXPECT_EQ(EnterBytes(modes), "<1036 on><mouse on>");
  EXPECT_EQ(LeaveBytes(modes, false), "<mouse off><1036 back><rmkx>");
  EXPECT_EQ(LeaveBytes(modes, true), "<mouse off><1036 back><rmcup><rmkx>");
  EXPECT_EQ(EnterBytes({}), "");
  EXPECT_EQ(LeaveBytes({}, true), "");
}

}  // namespace

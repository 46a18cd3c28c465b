#include "platform/terminal/modes.h"

#include <gtest/gtest.h>

using namespace quilmark;

namespace {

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

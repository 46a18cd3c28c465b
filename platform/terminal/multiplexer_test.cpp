#include "platform/terminal/multiplexer.h"

#include <gtest/gtest.h>

using namespace quilmark;

namespace quilmark::platform::terminal {
namespace {

TEST(DetectMultiplexer, TheInnermostDecidesAndAScreenTermAloneIsScreen) {
  using M = Multiplexer;
  struct Case {
    const char* term;
    const char* sty;
    const char* tmux;
    Multiplexer want;
  } cases[] = {
      {"xterm-256color", nullptr, nullptr, M::None},
      {"screenplay", nullptr, nullptr, M::None},  // a family is its name and its variants
      {"xterm-256color", "", "", M::None},        // set but empty is unset
      {"screen", "1234.pts-0.host", nullptr, M::GnuScreen},
      {"screen.xterm-256color", "1234.pts-0.host", nullptr, M::GnuScreen},
      // term xterm-256color in .screenrc: STY still tells.
      {"xterm-256color", "1234.pts-0.host", nullptr, M::GnuScreen},
      // Over ssh neither variable comes along.
      {"screen-256color", nullptr, nullptr, M::GnuScreen},
      {"screen", nullptr, "/tmp/tmux-0/default,99,0", M::Tmux},
      {"tmux-256color", nullptr, nullptr, M::Tmux},
      // tmux started in a screen window: its panes talk to tmux.
      {"tmux-256color", "1234.pts-0.host", "/tmp/tmux-0/default,99,0", M::Tmux},
      {"screen", "1234.pts-0.host", "/tmp/tmux-0/default,99,0", M::Tmux},
      {nullptr, nullptr, nullptr, M::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectMultiplexer(c.term, c.sty, c.tmux), c.want)
        << (c.term ? c.term : "(unset)") << " STY=" << (c.sty ? c.sty : "(unset)")
        << " TMUX=" << (c.tmux ? c.tmux : "(unset)");
  }
}

}  // namespace
}  // namespace quilmark::platform::terminal

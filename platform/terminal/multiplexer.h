#pragma once
// Which terminal multiplexer stands between the page and the user's terminal. GNU screen
// changes what the page may ask for: it holds a lone Esc for as long as mouse reporting
// is on (until the next key comes, with no timeout), keeps the alternate screen's
// content on its normal screen unless the user turned altscreen on, and (version 4)
// takes no direct colour. Pure: the environment's values in, the answer out.
#include <cstdint>

namespace quilmark::platform::terminal {

enum class Multiplexer : uint8_t { None, Tmux, GnuScreen };

// From TERM and what each multiplexer sets in its windows: TMUX (tmux) and STY (GNU
// screen); nullptr for an unset variable. The innermost one decides: a tmux started in a
// screen window has both, and its panes talk to tmux. A TERM of the screen family with
// neither is a screen reached over ssh, or a tmux that cannot be told from one: taken as
// screen, so that Esc still works.
Multiplexer DetectMultiplexer(const char* term, const char* sty, const char* tmux);

}  // namespace quilmark::platform::terminal

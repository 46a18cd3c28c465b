#pragma once
// The cursor's colour while the page runs. Some terminals draw the cursor in their
// default foreground, which a light theme (urxvt's and mlterm's own) makes black: on the
// black name field it cannot be seen. The cursor takes the PC's light grey while the page
// runs and the terminal's own colour back as it goes, by whatever each terminal offers
// for that. Pure: the terminal's name and what it said of itself in, bytes out.
#include <string>

namespace quilmark::platform::terminal {

struct CursorColourMode {
  std::string on;    // sets the light grey; empty: the colour is left alone
  std::string back;  // gives the terminal its own colour back
  // Asks the terminal for its default foreground (OSC 10), where some cursor shapes take
  // that colour: the answer goes to ForegroundCursor. Empty: nothing to ask.
  std::string query;
};

// For an xterm-like terminal TERM. COLORFGBG (nullptr when unset) is what rxvt puts in
// its children's environment: its foreground and background as palette numbers, or
// "default" where they are not palette colours.
CursorColourMode CursorColourFor(const char* term, const char* colorfgbg);

// For a terminal that draws its underline and bar cursors in its default foreground
// whatever the cursor colour says (mlterm): that foreground light grey while the page
// runs (the page sets every cell's colours itself), FOREGROUND back as it goes.
// FOREGROUND is the terminal's answer to the query, rgb:R/G/B as the input decoder
// passes it; with none the foreground is never touched, as it could not come back.
CursorColourMode ForegroundCursor(const char* foreground);

}  // namespace quilmark::platform::terminal

#pragma once
// Presents the adapter memory on the terminal through ncurses: only the cells that
// changed since the last showing, then the cursor's place, shape and visibility.
#include <string>

#include "platform/terminal/style.h"

namespace quilmark::platform::terminal {

// After ncurses is set up. XTERM_LIKE: the terminal takes DECSCUSR cursor shapes even
// where its terminfo entry does not say so.
void InitPresenter(ColourDepth depth, bool xterm_like);
// Shows what changed; on a terminal too small for the page, a notice of the size needed.
void Present();
// The screen row (1-based) that the terminal's row TERMINAL_ROW (1-based) shows: a
// terminal with fewer rows than the page leaves blank rows out.
int ScreenRowAt(int terminal_row);
// The terminal's content is unknown (resume, resize): the next Present draws it all.
void RedrawAll();
// Takes the terminal's new size after SIGWINCH, then RedrawAll.
void FollowTerminalSize();
// The terminal's width in columns, as last taken.
int TerminalColumns();
// Before leaving the page (exit, suspend): the cursor is made visible. Goes out with
// ncurses' next output; the shape is one of the session's modes.
void LeaveCursor();
// After the final restore: nothing is drawn any more (a refresh would take the
// terminal back).
void StopPresenter();

}  // namespace quilmark::platform::terminal

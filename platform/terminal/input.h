#pragma once
// Input from the terminal: raw bytes read from standard input, decoded into the
// keyboard read's bytes (a character, or 0 and a scan code) and the emulated mouse
// driver's state.
#include <cstdint>

#include "platform/terminal/mouse_driver.h"

namespace quilmark::platform::terminal {

// What the input side learns but the session acts on, and what it watches besides the
// terminal. The session gives them when it takes the terminal; until then they do
// nothing and mouse rows are the terminal's own.
struct InputCallbacks {
  // The terminal went away; the handler does not return.
  void (*terminal_gone)() = [] {};
  // The terminal answered the query of its cursor style with STYLE (as DECSCUSR takes it).
  void (*cursor_style)(uint8_t style) = [](uint8_t) {};
  // The terminal answered the query of its default foreground with COLOUR (rgb:R/G/B).
  void (*foreground)(const char* colour) = [](const char*) {};
  // The screen row shown on TERMINAL_ROW (1-based; a short terminal leaves screen rows
  // out), which mouse reports are taken to.
  int (*screen_row_on_terminal_row)(int terminal_row) = [](int terminal_row) {
    return terminal_row;
  };
  // The read end of the pipe that wakes the key wait (signal handlers write to it), or -1.
  int wake_fd = -1;
};
void StartInput(const InputCallbacks& callbacks);

// Waits up to TIMEOUT_MS (0: no wait, negative: no limit) for input or a wake-up, then
// reads and decodes what came. A lone Esc becomes a key once EscWaitMs have passed
// without more bytes. True when a key or a mouse report arrived.
bool PumpInput(int timeout_ms);
bool KeyQueued();
// The next key came after a press that no mouse poll has seen yet (both in one read).
bool ClickBeforeKey();
// The next byte of the keyboard read; the caller makes sure one is queued. Presses that
// came before it and that no mouse poll has seen yet expire: the key reader was not
// watching the mouse.
uint8_t TakeKeyByte();
// Forgets keys and bytes not yet decoded.
void DropInput();

MouseDriver& Mouse();

}  // namespace quilmark::platform::terminal

#pragma once
// The emulated mouse driver (interrupt 33h) of the terminal backend, fed by the
// terminal's mouse reports. Pure: reports and register calls in, state out.
#include <cstdint>

#include "platform/platform.h"
#include "platform/terminal/input_decoder.h"

namespace quilmark::platform::terminal {

struct MouseDriver {
  bool installed = false;  // the terminal reports a mouse
  uint8_t held = 0;        // button bits as the reports leave them: 0 left, 1 right, 2 middle
  // Presses that no position query has reported yet. A quick click brings its press
  // and its release in one read; the press must still be seen once, or it is lost.
  uint8_t unseen = 0;
  uint32_t unseen_id = 0;     // names the presses now unseen, so that keys can tell them apart
  uint16_t x = 320, y = 96;   // driver units, 8 a cell
  int16_t cursor_level = -1;  // the driver's show/hide counter: shown at 0
  uint16_t screen_mask = 0x77FF, cursor_mask = 0x7700;  // software text cursor
};

// A decoded report: buttons and position, or a lost focus that lets go of every button.
void FeedMouse(MouseDriver& driver, const InputEvent& event);

// The presses no position query has seen yet, as a key queued now remembers them; 0 for
// none.
uint32_t UnseenPresses(const MouseDriver& driver);
// The key reader took a key that came after the unseen presses PRESSES: it was waiting
// on the keyboard alone when they came. They expire, so that such a click never acts
// after an unrelated keystroke; a button still held still counts, and a click after
// the key is kept for the next poll.
void KeyTaken(MouseDriver& driver, uint32_t presses);

// A key came from the keyboard: a button still held is let go of. A terminal that
// reports presses only, or that lost a release, would otherwise hold it down for good,
// and a held button's key wins over every key. A press no query has seen yet is still
// seen once.
void KeyArrived(MouseDriver& driver);

// Driver functions 0 reset, 1 show, 2 hide, 3 buttons and position, 10 text cursor.
void CallMouseDriver(MouseDriver& driver, Registers& regs);

// CELL (character low, attribute high) at column X, row Y (1-based) as the screen shows
// it: with the software text cursor laid over it when the cursor is shown there.
uint16_t CellUnderPointer(const MouseDriver& driver, uint8_t x, uint8_t y, uint16_t cell);

}  // namespace quilmark::platform::terminal

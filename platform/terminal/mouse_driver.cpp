/*
 * Turns decoded mouse events into the state of an emulated PC mouse driver and answers driver
 * calls from it. FeedMouse records position and buttons, CallMouseDriver reports them, and
 * CellUnderPointer draws the pointer into a text cell. Presses stay in `unseen` until a status
 * call, a reset or a matching KeyTaken clears them.
 */
#include "platform/terminal/mouse_driver.h"

#include "platform/emulated_pc.h"

namespace quilmark::platform::terminal {
namespace {

constexpr uint16_t CellUnits = 8;
constexpr uint16_t MaxX = (ScreenColumns - 1) * CellUnits;
constexpr uint16_t MaxY = (ScreenRowCount - 1) * CellUnits;

// CELL is 1-based: 3 gives 16. FeedMouse keeps 0 out, which would wrap and end at MAX.
uint16_t ToUnits(uint16_t cell, uint16_t max) {
  const uint32_t units = uint32_t(cell - 1) * CellUnits;
  return uint16_t(units < max ? units : max);
}

void ResetDriver(MouseDriver& d) {
  d.held = d.unseen = 0;
  d.x = 320;  // the middle of the screen, as the driver starts
  d.y = 96;
  d.cursor_level = -1;
  d.screen_mask = 0x77FF;
  d.cursor_mask = 0x7700;
}

}  // namespace

void FeedMouse(MouseDriver& d, const InputEvent& event) {
  if (event.kind == InputEvent::Kind::FocusLost) {
    d.held = 0;
    return;
  }
  if (event.kind != InputEvent::Kind::Mouse) return;
  const MouseEvent& ev = event.mouse;
  if (ev.col > 0 && ev.row > 0) {
    d.x = ToUnits(ev.col, MaxX);
    d.y = ToUnits(ev.row, MaxY);
  }
  const uint8_t before = d.held;
  d.held = ApplyMouseEvent(before, ev);
  const uint8_t pressed = uint8_t(d.held & ~before);
  // Only the first press of a batch takes a new id; later ones join it. Wrapping skips 0, which
  // means no presses.
  if (pressed != 0 && d.unseen == 0) d.unseen_id = d.unseen_id + 1 == 0 ? 1 : d.unseen_id + 1;
  d.unseen |= pressed;
}

uint32_t UnseenPresses(const MouseDriver& d) { return d.unseen != 0 ? d.unseen_id : 0; }

void KeyTaken(MouseDriver& d, uint32_t presses) {
  // An outdated id must not clear a newer batch.
  if (presses != 0 && d.unseen != 0 && d.unseen_id == presses) d.unseen = 0;
}

void KeyArrived(MouseDriver& d) { d.held = 0; }

void CallMouseDriver(MouseDriver& d, Registers& regs) {
  switch (regs.ax) {
    case 0:  // reset: installed status and button count
      if (!d.installed) {
        regs.ax = 0;
        return;
      }
      ResetDriver(d);
      regs.ax = 0xFFFF;
      regs.bx = 3;
      return;
    case 1:
      // Shows stop at 0, so two hides need two shows.
      if (d.cursor_level < 0) ++d.cursor_level;
      return;
    case 2:
      if (d.cursor_level > INT16_MIN) --d.cursor_level;
      return;
    case 3:
      // A click pressed and released between two calls still shows up once.
      regs.bx = uint16_t(d.held | d.unseen);
      regs.cx = d.x;
      regs.dx = d.y;
      d.unseen = 0;
      return;
    case 10:  // text cursor; BX 0 is the software cursor, the only one emulated
      if (regs.bx == 0) {
        d.screen_mask = regs.cx;
        d.cursor_mask = regs.dx;
      }
      return;
    default: return;
  }
}

uint16_t CellUnderPointer(const MouseDriver& d, uint8_t x, uint8_t y, uint16_t cell) {
  if (!d.installed || d.cursor_level < 0) return cell;
  if (x != d.x / CellUnits + 1 || y != d.y / CellUnits + 1) return cell;
  // With the reset masks 0x0741 becomes 0x7041: same character, colours swapped.
  return uint16_t((cell & d.screen_mask) ^ d.cursor_mask);
}

}  // namespace quilmark::platform::terminal

#include "forms/form_hooks.h"

#include "screen/cursor.h"

namespace forms {

void NoOpKeyHook(input::KeyCode&, uint8_t&, uint8_t&) {}
void NoOpLeaveHook(uint8_t&, uint8_t&) {}

void DefaultInsertHook(bool on) {
  if (on) {
    screen::CursorBlock();
  } else {
    screen::CursorLine();
  }
}

}  // namespace forms

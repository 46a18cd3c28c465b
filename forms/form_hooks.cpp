/*
 * Supplies a form's starting hooks: two that change nothing and one matching the cursor to insert
 * mode.
 */
#include "forms/form_hooks.h"

#include "screen/cursor.h"

namespace quilmark::forms {

void NoOpKeyHook(input::KeyCode&, uint8_t&, uint8_t&) {}
void NoOpLeaveHook(uint8_t&, uint8_t&) {}

void DefaultInsertHook(bool on) {
  if (on) {
    screen::CursorBlock();
  } else {
    screen::CursorLine();
  }
}

}  // namespace quilmark::forms

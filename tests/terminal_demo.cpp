// A small program on the terminal backend for the end-to-end tests: a page drawn with
// the screen module, and every key and mouse button that GetKey returns shown as its
// KeyCode and HighCharKey, until Esc.
#include <cstdio>

#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/platform.h"
#include "platform/terminal/backend.h"
#include "screen/adapter_detection.h"
#include "screen/cursor.h"
#include "screen/direct_video.h"
#include "screen/regions.h"

using namespace quilmark;

namespace {

// Sets up the terminal, console, mouse, screen and keyboard in turn, then draws a fixed page once.
// After that a loop blocks on GetKey and redraws three status rows for each key. The key code
// comes back from the call, while HighCharKey and the mouse position are read from the input
// module's shared variables afterwards, so they must be shown before the next GetKey.
constexpr uint8_t Blue = 1, LightGrey = 7, Yellow = 14, White = 15, Red = 4, LightCyan = 11;
constexpr uint8_t KeyRow = 10, CountRow = 11, MouseRow = 12, CursorRow = 14;

// Asks through the BIOS video call: function 0x0F goes in AH, the high byte of AX, and the mode
// comes back in AL.
uint8_t VideoMode() {
  platform::Registers regs;
  regs.ax = 0x0F00;
  platform::VideoInterrupt(regs);
  return regs.AL();
}

// A format with a single %d ignores b, and snprintf cuts the result to 79 characters plus the
// terminator.
text::Text Format(const char* format, int a, int b = 0) {
  char buf[80];
  std::snprintf(buf, sizeof buf, format, a, b);
  return text::Text(buf);
}

void DrawPage() {
  screen::ClearRegion(1, 1, 80, 1, Yellow, Blue);
  screen::PutText(3, 1, Yellow, Blue, "Terminal demo");
  screen::PutText(1, 2, Red, 0, screen::RepeatChar(80, 223));
  // The space after each code ends the hex escape; without it, \x04 would swallow the d of
  // "diamond".
  screen::PutText(1, 3, LightCyan, 0,
                  text::Text("\x04 diamond \xFA middle dot \xB0\xB1\xB2 shades"));
  screen::PutText(1, 4, LightGrey, 0, Format("Mode %d", VideoMode()));
  screen::PutHighlighted(1, 6, White, LightGrey, 0,
                         "Press keys; ~Esc~ ends, ~Ins~ changes the cursor.");
  screen::ClearRegion(60, 20, 79, 23, White, Red);
  screen::PutText(62, 21, White, Red, "a region");
}

}  // namespace

int main() {
  if (!platform::terminal::Start()) return 1;
  platform::InitConsole();
  input::InitMouse();
  screen::InitScreen();
  input::InitKeyboard();
  screen::InitScreenRows();

  DrawPage();
  screen::PutText(1, 7, LightGrey, 0,
                  Format("Rows %d, mouse %d", screen::ScreenRows, input::MousePresent));
  bool block = false;
  screen::CursorLine();
  screen::SetCursorPos(1, CursorRow);
  // Esc leaves before the count is drawn, so it is never counted.
  for (int count = 1;; ++count) {
    const input::KeyCode key = input::GetKey();
    if (key == input::KeyEsc) break;
    // Blanks rows 10 to 12 first, so a shorter number leaves no digits of a longer one behind.
    screen::ClearRegion(1, KeyRow, 40, MouseRow, LightGrey, 0);
    screen::PutText(1, KeyRow, LightGrey, 0, Format("Key %d high %d", key, input::HighCharKey));
    screen::PutText(1, CountRow, LightGrey, 0, Format("Keys %d", count));
    screen::PutText(1, MouseRow, LightGrey, 0,
                    Format("Mouse %d %d", input::MouseColumn, input::MouseRow));
    if (key == input::KeyIns) {
      block = !block;
      block ? screen::CursorBlock() : screen::CursorLine();
    }
  }

  platform::ClearScreen();
  platform::SetTextAttr(0x1E);
  platform::ConsoleWrite("Demo finished.");
  platform::SetTextAttr(0x07);
  platform::ConsoleWriteLn();
  platform::Halt(0);
}

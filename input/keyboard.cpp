#include "input/keyboard.h"

#include "input/mouse.h"
#include "input/scan_codes.h"
#include "platform/platform.h"

namespace quilmark::input {

void NoIdle() {}
void NoKeyFilter(KeyCode&) {}

namespace {

// Mouse driver functions used here.
constexpr uint16_t FnButtonsAndPosition = 3, FnTextCursor = 10;
constexpr uint16_t DriverUnitsPerCell = 8;

// MouseButtonState by the driver's button bits (bit 0 left, bit 1 right, bit 2 middle).
// Left with right is a chord that gives nothing; middle with one other button still
// counts as the middle button.
constexpr uint8_t ButtonStates[8] = {0, 1, 2, 3, 4, 4, 4, 3};
constexpr uint8_t StateLeft = 1, StateRight = 2, StateMiddle = 4;
// The key each state gives; 0 for states that give none.
constexpr KeyCode MouseKeys[5] = {0, KeyMouseLeft, KeyEsc, 0, KeyMouseMiddle};

// The repeat pace of a held button.
constexpr double TicksPerSecond = 18.2;
constexpr double MsPerSecond = 1000;
constexpr double RepeatWindowMs = 500;
constexpr uint16_t RepeatDelayMs = 20;
constexpr uint16_t FirstDelayMs = 300;

bool IsMouseKeyState(uint8_t state) {
  return state == StateLeft || state == StateRight || state == StateMiddle;
}

// One mouse poll; true with KEY set when a button gives a key. STATE: the buttons.
bool PollMouse(KeyCode& key, uint8_t& state) {
  int32_t ticks = int32_t(platform::BiosTicks());
  ReadMouseState(state, MouseColumn, MouseRow);
  if (!IsMouseKeyState(state)) return false;
  // A tick count that wrapped at midnight gives a negative gap, so the quick pace.
  int32_t gap = int32_t(uint32_t(ticks) - uint32_t(LastClickTicks));
  double elapsed_ms = gap / TicksPerSecond * MsPerSecond;
  platform::Delay(elapsed_ms <= RepeatWindowMs ? RepeatDelayMs : FirstDelayMs);
  LastClickTicks = ticks;
  HighCharKey = false;
  key = MouseKeys[state];
  return true;
}

// How long the keyboard test of a pass may wait. Only a hook of the program's own needs
// passes while nothing happens, and a held chord of buttons needs a poll now and then;
// otherwise nothing can change until input comes.
platform::KeyWait KeyWaitFor(bool key_in_hand, uint8_t mouse_state) {
  if (key_in_hand) return platform::KeyWait::None;
  if (mouse_state != 0 || IdleHook != NoIdle) return platform::KeyWait::Tick;
  return platform::KeyWait::UntilInput;
}

}  // namespace

KeyboardState Keyboard;

void ResetKeyboard() { Keyboard = {}; }

KeyCode GetKey() {
  HighCharKey = true;
  KeyCode key = 0;
  bool key_in_hand = false;
  bool stop = false;
  while (!stop) {
    IdleHook();
    uint8_t mouse_state = 0;
    if (MousePresent && PollMouse(key, mouse_state)) key_in_hand = true;
    // Asked even after a mouse key, so that a waiting key ends the wait too; the mouse
    // key still wins and the keyboard key stays in the buffer.
    if (platform::KeyPressed(KeyWaitFor(key_in_hand, mouse_state)) || key_in_hand) stop = true;
  }
  while (!key_in_hand) {
    key_in_hand = true;
    key = platform::ReadKey();
    if (key != 0) break;
    HighCharKey = false;
    key = ExtendedKeyCodes[platform::ReadKey()];
    // An unmapped extended key (the keypad's centre) is dropped and the next key read
    // straight away, as if it had never come: a character of 128 or more is still one.
    if (key == 0) {
      key_in_hand = false;
      HighCharKey = true;
    }
  }
  if (key < 128) HighCharKey = false;
  KeyFilterHook(key);
  return key;
}

void ReadMouseState(uint8_t& state, int16_t& column, int16_t& row) {
  platform::Registers regs;
  regs.ax = FnButtonsAndPosition;
  platform::MouseInterrupt(regs);
  state = ButtonStates[regs.bx & 7];
  column = int16_t(regs.cx / DriverUnitsPerCell + 1);
  row = int16_t(regs.dx / DriverUnitsPerCell + 1);
}

void SetMouseTextCursor(uint8_t ch, uint8_t colour) {
  if (!MousePresent) return;
  platform::Registers regs;
  regs.ax = FnTextCursor;
  regs.bx = 0;  // software cursor
  // The screen mask keeps the cell's background; colour 0 keeps its foreground too.
  regs.cx = colour != 0 ? 0x7000 : 0x7700;
  regs.dx = uint16_t(colour * 256 + ch);
  platform::MouseInterrupt(regs);
}

void ResetKeyHooks() {
  IdleHook = NoIdle;
  KeyFilterHook = NoKeyFilter;
}

void InitKeyboard() {
  if (MousePresent) SetMouseTextCursor(4, 12);  // a light red diamond
  ResetKeyHooks();
}

}  // namespace quilmark::input

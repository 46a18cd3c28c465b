#pragma once
// The key reader: every key and mouse button as one KeyCode.
#include <cstdint>

namespace quilmark::input {

using KeyCode = uint8_t;

// Key codes the program tests.
constexpr KeyCode KeyBackspace = 8, KeyTab = 9, KeyEnter = 13, KeyEsc = 27, KeyMouseLeft = 133,
                  KeyShiftTab = 143, KeyAltD = 160, KeyF1 = 187, KeyMouseMiddle = 187, KeyF10 = 196,
                  KeyHome = 199, KeyUp = 200, KeyLeft = 203, KeyRight = 205, KeyEnd = 207,
                  KeyDown = 208, KeyIns = 210, KeyDel = 211, KeyCtrlLeft = 243, KeyCtrlRight = 244;

// The hooks' do-nothing defaults.
void NoIdle();
void NoKeyFilter(KeyCode& key);

// The key reader's variables, at the values the program starts with.
struct KeyboardState {
  // After GetKey: true only when the code is 128 or more and is a typed character.
  bool HighCharKey = false;
  // Called on every pass of GetKey's wait. A hook of the program's own gets a pass at
  // least every tick or so; with the do-nothing default the wait sleeps until input comes.
  void (*IdleHook)() = NoIdle;
  void (*KeyFilterHook)(KeyCode& key) = NoKeyFilter;
  int32_t LastClickTicks = 0;
  int16_t MouseColumn = 80;
  int16_t MouseRow = 25;
};
extern KeyboardState Keyboard;
void ResetKeyboard();
// The variables by the names the program uses.
inline bool& HighCharKey = Keyboard.HighCharKey;
inline void (*&IdleHook)() = Keyboard.IdleHook;
inline void (*&KeyFilterHook)(KeyCode& key) = Keyboard.KeyFilterHook;
inline int32_t& LastClickTicks = Keyboard.LastClickTicks;
inline int16_t& MouseColumn = Keyboard.MouseColumn;
inline int16_t& MouseRow = Keyboard.MouseRow;

KeyCode GetKey();
// State 0 none, 1 left, 2 right, 3 left and right, 4 middle; column and row 1-based.
void ReadMouseState(uint8_t& state, int16_t& column, int16_t& row);
void SetMouseTextCursor(uint8_t ch, uint8_t colour);
void ResetKeyHooks();
// Start-up step, after InitMouse.
void InitKeyboard();

}  // namespace quilmark::input

#pragma once
// The mouse driver interface: is a driver there, and its cursor shown or hidden.
namespace quilmark::input {

// The mouse interface's variables, at the values the program starts with.
struct MouseState {
  bool MousePresent = false;
  bool MouseCursorShown = false;
};
extern MouseState Mouse;
void ResetMouse();
// The variables by the names the program uses.
inline bool& MousePresent = Mouse.MousePresent;
inline bool& MouseCursorShown = Mouse.MouseCursorShown;

bool DetectMouse();
void ShowMouse();
void HideMouse();
// Start-up step.
void InitMouse();

}  // namespace quilmark::input

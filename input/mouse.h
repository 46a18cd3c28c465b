#pragma once
// The mouse driver interface: is a driver there, and its cursor shown or hidden.
namespace quilmark::input {

extern bool MousePresent;
extern bool MouseCursorShown;

bool DetectMouse();
void ShowMouse();
void HideMouse();
// Start-up step.
void InitMouse();

}  // namespace quilmark::input

#include "input/mouse.h"

#include "platform/platform.h"

namespace quilmark::input {

MouseState Mouse;

void ResetMouse() { Mouse = {}; }

namespace {

// Mouse driver functions used here.
constexpr uint16_t FnReset = 0, FnShow = 1, FnHide = 2;

uint16_t CallDriver(uint16_t function) {
  platform::Registers regs;
  regs.ax = function;
  platform::MouseInterrupt(regs);
  return regs.ax;
}

}  // namespace

bool DetectMouse() {
  // An empty vector means no driver; calling through it would jump to nowhere.
  if (platform::MouseVectorOffset() == 0) return false;
  return CallDriver(FnReset) != 0;
}

void ShowMouse() {
  if (!MousePresent) return;
  CallDriver(FnShow);
  MouseCursorShown = true;
}

void HideMouse() {
  if (!MousePresent) return;
  CallDriver(FnHide);
  MouseCursorShown = false;
}

void InitMouse() {
  MousePresent = DetectMouse();
  MouseCursorShown = false;  // the reset leaves the driver's cursor hidden
}

}  // namespace quilmark::input

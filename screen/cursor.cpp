#include "screen/cursor.h"

#include "platform/platform.h"
#include "screen/adapter_detection.h"

namespace quilmark::screen {

CursorState Cursor;

void ResetCursor() { Cursor = {}; }

namespace {

// A start line with bit 5 set is the BIOS's way of hiding the cursor.
constexpr uint8_t HiddenCursorStart = 0x20;

bool Monochrome() { return PhysicalScreenSeg == platform::MonoSegment; }

}  // namespace

void SetCursorPos(uint8_t x, uint8_t y) { platform::GotoXY(x, y); }

void SetCursorShape(uint8_t start, uint8_t end) {
  if (start == 0 && end == 0) start = HiddenCursorStart;
  platform::Registers regs;
  regs.SetAH(0x01);
  regs.SetCH(start);
  regs.SetCL(end);
  platform::VideoInterrupt(regs);
}

// Monochrome cells are 14 scan lines high, colour cells 8.
void CursorBlock() { Monochrome() ? SetCursorShape(0, 13) : SetCursorShape(0, 7); }
void CursorLine() { Monochrome() ? SetCursorShape(12, 13) : SetCursorShape(6, 7); }

void InitScreenRows() { ScreenRows = uint8_t(platform::WindowBottomRow() + 1); }

}  // namespace quilmark::screen

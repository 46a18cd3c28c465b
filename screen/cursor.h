#pragma once
// The cursor's place and shape; the row count.
#include <cstdint>

namespace quilmark::screen {

extern uint8_t ScreenRows;

void SetCursorPos(uint8_t x, uint8_t y);
void SetCursorShape(uint8_t start, uint8_t end);
void CursorBlock();
void CursorLine();

// Start-up step: ScreenRows from the console window.
void InitScreenRows();

}  // namespace quilmark::screen

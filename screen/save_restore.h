#pragma once
// Saving and restoring screen rectangles; the cursor's place and shape; the row count.
#include <cstdint>

namespace screen {

extern uint8_t ScreenRows;

// BUFFER holds (right - left + 1) x (bottom - top + 1) cells, two bytes each.
void SaveRegion(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t* buffer);
void RestoreRegion(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, const uint8_t* buffer);
void SetCursorPos(uint8_t x, uint8_t y);
void SetCursorShape(uint8_t start, uint8_t end);
void CursorBlock();
void CursorLine();

// Start-up step: ScreenRows from the console window.
void InitScreenRows();

}  // namespace screen
